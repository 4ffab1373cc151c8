// The pieces of the binary results: SHA-256 of a stream fed in pieces, NumPy's header, the
// JSON description.
#include "output/binarios.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "output/json_resultados.hpp"
#include "output/npy.hpp"
#include "output/sha256.hpp"

using namespace anillos;

namespace {

// Feeds the text to the incremental hash in calls of `pieza` bytes, the last one shorter when the
// length is no multiple of it. `pieza` must be above zero or the loop never advances. An empty
// text makes no call at all, so its digest comes from starting and finishing alone.
std::string sha256_de(const std::string& texto, std::size_t pieza) {
    Sha256 s;
    iniciar_sha256(&s);
    for (std::size_t p = 0; p < texto.size(); p += pieza)
        anadir_sha256(&s, texto.data() + p, std::min(pieza, texto.size() - p));
    return terminar_sha256(&s);
}

// Padding takes at least 9 bytes, a marker and an 8-byte length, so 55 bytes still fit one 64-byte
// block (55 + 9 = 64) while 56 need a second; 119 and 120 are the same edge one block later.
// Pieces of 7 bytes straddle the block boundaries, and those of 64 match them.
TEST(Sha256, KnownDigestsAtTheBlockEdgesInAnyPieces) {
    // Lengths around the padding's edges (55, 56, 64 bytes and the second block), from an
    // independent implementation.
    const struct {
        // Length of the message, which is this many letters 'a'.
        std::size_t a;
        const char* resumen;
    } casos[] = {
        {0, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {56, "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {63, "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {65, "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {119, "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {120, "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
        {1000000, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : casos)
        for (const std::size_t pieza : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{65536}})
            EXPECT_EQ(sha256_de(std::string(c.a, 'a'), pieza), c.resumen) << c.a << " bytes in pieces of " << pieza;
    // Unlike the runs of one letter above, this message has bytes that differ, so their order
    // within a word counts.
    EXPECT_EQ(sha256_de("abc", 1), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256, OfTheBytesReadThroughTheStream) {
    std::string datos;
    // The second term shifts the pattern every 251 bytes; without it the data would repeat every
    // 256, and a block lost or read twice would be harder to notice.
    for (int k = 0; k < 200000; ++k) datos += static_cast<char>(k * 7 + k / 251);
    std::FILE* archivo = std::tmpfile();
    ASSERT_NE(archivo, nullptr);
    std::fwrite(datos.data(), 1, datos.size(), archivo);
    // Writing left the position at the end, where a reader would find nothing.
    std::rewind(archivo);
    Sha256 s;
    std::FILE* f = leer_con_sha256(archivo, &s);
    ASSERT_NE(f, nullptr);
    std::string leido;
    char pieza[1000];
    for (std::size_t n; (n = std::fread(pieza, 1, sizeof pieza, f)) > 0;) leido.append(pieza, n);
    // Only the returned stream is closed here, and the digest is finished afterwards: the hash
    // state belongs to the test and outlives the stream.
    EXPECT_EQ(std::fclose(f), 0);
    EXPECT_EQ(leido, datos);
    EXPECT_EQ(terminar_sha256(&s), sha256_de(datos, 65536));
}

TEST(Npy, HeadersAreNumPysOwn) {
    // What numpy.save writes for the three dtypes of the results.
    const std::string f4 = cabecera_npy(dtype_matriz, {3});
    // The length is given because the prefix holds zero bytes. Its 'v' is 118, the low byte of the
    // size of what follows: 57 characters of dictionary, 60 spaces and a newline. With the 10
    // bytes of prefix that makes 128, a multiple of 64.
    EXPECT_EQ(f4, std::string("\x93NUMPY\x01\x00v\x00", 10) +
                      "{'descr': '<f4', 'fortran_order': False, 'shape': (3,), }" + std::string(60, ' ') + "\n");
    const std::string vecinos = cabecera_npy(dtype_vecinos, {2, 5});
    EXPECT_EQ(vecinos, std::string("\x93NUMPY\x01\x00v\x00", 10) +
                           "{'descr': [('index', '<i4'), ('distance', '<f4')], 'fortran_order': False, 'shape': (2, "
                           "5), }" +
                           std::string(24, ' ') + "\n");
    const std::string detalle = cabecera_npy(dtype_detalle, {7});
    EXPECT_EQ(detalle.size(), 192u);
    // 0xb6 is 182, and 10 + 182 = 192, three times 64.
    EXPECT_EQ(detalle.substr(0, 10), std::string("\x93NUMPY\x01\x00\xb6\x00", 10));
    // A shape of eleven digits still gives an aligned header.
    EXPECT_EQ(cabecera_npy(dtype_detalle, {49999950000LL}).size() % 64, 0u);
}

TEST(Npy, ValuesAreLittleEndian) {
    unsigned char r[12];
    poner_detalle(r, 1.0f, 6, 1, 0, 1, -2.0f);
    // 1.0f is 0x3f800000 and -2.0f is 0xc0000000, both stored lowest byte first; the four small
    // integers between them take one byte each.
    const unsigned char esperado[12] = {0, 0, 0x80, 0x3f, 6, 1, 0, 1, 0, 0, 0, 0xc0};
    EXPECT_EQ(std::vector<unsigned char>(r, r + 12), std::vector<unsigned char>(esperado, esperado + 12));
    poner_i4(r, -1);
    EXPECT_EQ(std::vector<unsigned char>(r, r + 4), std::vector<unsigned char>(4, 0xff));
}

// The bytes a stream received, from its start.
std::string contenido(std::FILE* f) {
    std::fflush(f);
    std::string t;
    std::rewind(f);
    char pieza[4096];
    for (std::size_t n; (n = std::fread(pieza, 1, sizeof pieza, f)) > 0;) t.append(pieza, n);
    return t;
}

TEST(BinaryOutput, EveryFloatAsComputedAndTheRecordTheReportShows) {
    // Four rings, six pairs: floats of every kind (the starting 10000 of a pair without a
    // candidate, the smallest subnormal, one ulp from 1), and a pair that keeps the record
    // of the pair before it.
    const float d[6] = {0.5f,  std::nextafter(1.0f, 2.0f), 10000.0f, std::numeric_limits<float>::denorm_min(), 0.25f,
                        0.125f};
    // Neighbouring pairs carry different values, such as 0.1, 1, 1, 0 for pair 1 and 0.2, 2, 0, 1
    // for pair 2, so a record kept from the pair before can be told from the pair's own.
    std::vector<ResultadoPar> pares;
    for (int k = 0; k < 6; ++k)
        pares.push_back({d[k], 0.1f * static_cast<float>(k), k % 3, k % 2, 1 - k % 2, k / 3, 0});
    SalidaBinaria s;
    s.matriz = std::tmpfile();
    s.detalle = std::tmpfile();
    s.vecinos = std::tmpfile();
    s.L = 4;
    s.K = 2;
    empezar_binaria(&s);
    // Lives outside the loop because it carries the last record found from one pair to the next.
    ResultadoPar registro{};
    int i = 0, j = 1;
    for (const ResultadoPar& par : pares) {
        // The record is updated before it is written; in the other order each pair would show the
        // record of the one before.
        anotar_registro(par, &registro);
        anotar_binaria(&s, i, j, par, registro);
        // Walks the pairs with i < j row by row: after (0,3), j reaches 4 and the next pair is
        // (1,2).
        if (++j == 4) j = ++i + 1;
    }
    terminar_binaria(&s);

    const std::string matriz = contenido(s.matriz), detalle = contenido(s.detalle), vecinos = contenido(s.vecinos);
    // Header sizes, which are also the offsets of the first value in each file.
    const std::size_t c1 = cabecera_npy(dtype_matriz, {6}).size(), c2 = cabecera_npy(dtype_detalle, {6}).size();
    ASSERT_EQ(matriz.size(), bytes_npy(dtype_matriz, {6}, 6, bytes_matriz));
    ASSERT_EQ(detalle.size(), bytes_npy(dtype_detalle, {6}, 6, bytes_detalle));
    // Four rings with two neighbours each give 8 entries.
    ASSERT_EQ(vecinos.size(), bytes_npy(dtype_vecinos, {4, 2}, 8, bytes_vecino));
    for (int k = 0; k < 6; ++k) {
        // Bits are compared instead of floats so that the check is exact. They are copied in the
        // machine's own byte order, which must be little-endian to match the file.
        std::uint32_t bits, bits_detalle, bits_gamma;
        std::memcpy(&bits, matriz.data() + c1 + 4 * k, 4);
        EXPECT_EQ(bits, std::bit_cast<std::uint32_t>(d[k])) << k;
        const char* r = detalle.data() + c2 + 12 * k;
        std::memcpy(&bits_detalle, r, 4);
        std::memcpy(&bits_gamma, r + 8, 4);
        // Pair 2 found no candidate: it shows pair 1's condition and angle.
        const ResultadoPar& muestra = pares[static_cast<std::size_t>(k == 2 ? 1 : k)];
        EXPECT_EQ(bits_detalle, std::bit_cast<std::uint32_t>(d[k])) << k;
        // The file counts `u` from one, the result in memory from zero.
        EXPECT_EQ(std::vector<int>({r[4], r[5], r[6], r[7]}),
                  std::vector<int>({muestra.u + 1, muestra.v, muestra.a, muestra.b}))
            << k;
        EXPECT_EQ(bits_gamma, std::bit_cast<std::uint32_t>(muestra.gamma)) << k;
    }
    // Ring 0's nearest are rings 1 and 2 (0.5 and one ulp above 1, not 10000); ring 3's are
    // ring 2 (0.125) and ring 1 (0.25).
    const char* tabla = vecinos.data() + cabecera_npy(dtype_vecinos, {4, 2}).size();
    // Each entry is 8 bytes, index then distance, and only the index is copied. Ring r's row
    // starts at entry 2r, so ring 3 has entries 6 and 7, the nearer neighbour first.
    std::int32_t fila[8];
    for (int q = 0; q < 8; ++q) std::memcpy(&fila[q], tabla + 8 * q, 4);
    EXPECT_EQ(std::vector<std::int32_t>({fila[0], fila[1], fila[6], fila[7]}), std::vector<std::int32_t>({1, 2, 2, 1}));
    for (std::FILE* f : {s.matriz, s.detalle, s.vecinos}) std::fclose(f);
}

// Bytes that do not form valid UTF-8 are taken one by one as Latin-1: 0xf1 becomes c3 b1, and the
// three bytes of the overlong form become three separate characters.
TEST(Json, StringsAreValidUtf8WhateverTheNameHolds) {
    const struct {
        std::string bytes, json;
    } casos[] = {
        {"C6H12 \"silla\"\\1", "\"C6H12 \\\"silla\\\"\\\\1\""},
        {"a\tb\nc\r\x01", "\"a\\tb\\nc\\r\\u0001\""},
        {"\xc3\xb1u", "\"\xc3\xb1u\""},                    // UTF-8 kept
        {"\xf1u", "\"\xc3\xb1u\""},                        // Latin-1 n with tilde
        {"\xc3", "\"\xc3\x83\""},                          // a sequence cut short
        {"\xe0\x80\xaf", "\"\xc3\xa0\xc2\x80\xc2\xaf\""},  // an overlong form
        {"\xed\xa0\x80", "\"\xc3\xad\xc2\xa0\xc2\x80\""},  // a surrogate
        {"\xf0\x9f\x99\x82", "\"\xf0\x9f\x99\x82\""},      // beyond the basic plane
    };
    for (const auto& c : casos) EXPECT_EQ(cadena_json(c.bytes.data(), c.bytes.size()), c.json) << c.bytes;
}

TEST(Json, DescribesOnlyTheFilesWritten) {
    const int ranura = 8;
    // Each name has a slot of 8 bytes and ends at its ';'. The 'x' filler would show up in the
    // JSON if reading went past that mark, and the third name is empty.
    std::string nombres(3 * ranura, 'x');
    nombres.replace(0, 2, "A;");
    nombres.replace(ranura, 4, "B C;");
    nombres.replace(2 * ranura, 1, ";");
    DescripcionResultados d;
    d.N = 6;
    d.S = {1, 4};
    d.L = 3;
    d.nombres = nombres.data();
    d.largo_ranura = ranura;
    d.datos = "datos.txt";
    d.sha256 = std::string(64, '0');
    d.matriz = "res.npy";
    d.vecinos = "res_vecinos.npy";
    d.K = 2;
    d.informe = "res_detalle.txt";
    // Three rings make 3·2/2 = 3 pairs, so the matrix has shape [3] and the neighbour table, rings
    // by K, has [3, 2].
    const std::string t = texto_json(d);
    EXPECT_NE(t.find("\"n_atoms\": 6, \"starts\": [1, 4],\n \"n_rings\": 3, \"n_pairs\": 3,\n \"names\": [\"A\", "
                     "\"B C\", \"\"]"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("\"matrix\": {\"path\": \"res.npy\", \"dtype\": \"<f4\", \"shape\": [3]}"), std::string::npos)
        << t;
    EXPECT_NE(t.find("\"neighbors\": {\"path\": \"res_vecinos.npy\", \"dtype\": [[\"index\", \"<i4\"], [\"distance\", "
                     "\"<f4\"]], \"shape\": [3, 2], \"k\": 2}"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("\"report\": {\"path\": \"res_detalle.txt\"}}}\n"), std::string::npos) << t;
    // Neither a binary detail nor a list was described above, so their keys must be absent, not
    // present with an empty path. The quotes in the search keep it to whole keys, apart from the
    // report's file name.
    EXPECT_EQ(t.find("\"detail\""), std::string::npos);
    EXPECT_EQ(t.find("\"list\""), std::string::npos);
}

}  // namespace
