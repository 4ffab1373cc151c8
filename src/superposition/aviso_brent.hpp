// The minimiser's one message, "Too many iterations in brent", and its deferral.
//
// A thread that computes pairs ahead of the writer sets `avisos_diferidos` to a
// counter of its own: the messages are then counted there and printed later, by
// the writer, at the place where a one-thread run would have printed them.
#pragma once

namespace anillos {

extern thread_local int* avisos_diferidos;

// Prints the message on standard output, or counts it when deferral is on.
void avisar_iteraciones_brent();

// Prints the message `cuantos` times on standard output.
void imprimir_avisos_brent(int cuantos);

}  // namespace anillos
