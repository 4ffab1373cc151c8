// The two result files of a run, owned by one object that removes both unless the run completed.
#pragma once

#include <cstdio>
#include <string>

// Owns the distance list "<base>.txt" and the detail report "<base>_detalle.txt" from
// their creation on. Every way out of the writer (a refused write, an exception, the end
// of the scope) removes both files, unless confirmar() was called after a complete run.
// While the files exist, an interruption (SIGINT, SIGTERM, SIGHUP) removes them as well,
// so that no partial list passes for a complete one.
class ArchivosResultado {
public:
    ArchivosResultado() = default;
    ~ArchivosResultado();
    ArchivosResultado(const ArchivosResultado&) = delete;
    ArchivosResultado& operator=(const ArchivosResultado&) = delete;

    // Creates both files for a base name; false (with a message) when the name is taken or
    // a file cannot be created. The distance list is created exclusively: an existing file
    // of that name is never touched. Outside the dialogue no new name is asked for, and a
    // taken name is left to the caller to report.
    bool crear(const std::string& base, bool en_dialogo = true);

    // Why crear failed last: EEXIST when the name is taken, else the system's reason.
    int error() const { return error_; }

    std::FILE* lista() const { return lista_; }
    std::FILE* detalle() const { return detalle_; }
    const std::string& nombre_lista() const { return nombre_lista_; }
    const std::string& nombre_detalle() const { return nombre_detalle_; }

    // Closes both files, which writes out what is still buffered: a full disk may show only
    // here. Returns 0, or the reason (errno) of the first failure.
    int cerrar();

    // The run is complete and both files are closed: they stay.
    void confirmar();

private:
    std::string nombre_lista_, nombre_detalle_;
    std::FILE* lista_ = nullptr;
    std::FILE* detalle_ = nullptr;
    bool creados_ = false;
    int error_ = 0;
};
