// The two result files of a run, owned by one object that publishes both only when the run completed.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

// Owns the distance list "<base>.txt" and the detail report "<base>_detalle.txt" from their
// creation on. Both are written under temporary names in their own folders
// (".<name>.incompleto.XXXXXX") and appear under their own names only when confirmar() is
// called after a complete run, so no partial result ever stands under a result name, and no
// earlier file is ever replaced. Every other way out (a refused write, an exception, the end
// of the scope, a signal, an exit from a library) removes the temporary files.
class ArchivosResultado {
public:
    ArchivosResultado() = default;
    ~ArchivosResultado();
    ArchivosResultado(const ArchivosResultado&) = delete;
    ArchivosResultado& operator=(const ArchivosResultado&) = delete;

    // Creates both files for a base name; false (with a message) when the name is taken or
    // a file cannot be created. A base whose distance list or detail report exists in any
    // form (file, link, folder, FIFO) is taken: nothing of it is ever touched. Outside the
    // dialogue no new name is asked for, and a taken name is left to the caller to report.
    bool crear(const std::string& base, bool en_dialogo = true);

    // Why crear failed last: EEXIST when the name is taken (tomado() says which file), else
    // the system's reason.
    int error() const { return error_; }
    const std::string& tomado() const { return tomado_; }

    std::FILE* lista() const { return lista_.archivo; }
    std::FILE* detalle() const { return detalle_.archivo; }
    const std::string& nombre_lista() const { return lista_.nombre; }
    const std::string& nombre_detalle() const { return detalle_.nombre; }

    // Closes both files, which writes out what is still buffered: a full disk may show only
    // here. Returns 0, or the reason (errno) of the first failure.
    int cerrar();

    // The run is complete: closes both files and gives them their names, the detail report
    // first and the distance list last, without replacing anything that appeared under those
    // names meanwhile. When that cannot be done, throws ErrorFatal and nothing is kept.
    void confirmar();

private:
    struct Archivo {
        std::string nombre, temporal;
        std::FILE* archivo = nullptr;
        std::unique_ptr<char[]> buffer;
        int lugar = -1;  // its place among the files that an early end removes
    };
    Archivo lista_, detalle_;
    bool creados_ = false;
    int error_ = 0;
    std::string tomado_;

    bool abrir(Archivo* a);
    void descartar(Archivo* a);
};
