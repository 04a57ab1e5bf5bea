/*
 * Drives the import entry with small files written to a temporary folder, telling which reader
 * took each one by the resulting format tag or the exact error message. The cases cover the size
 * limit, the choice by extension and by first bytes, and the refusal of ISO 6983 programs and
 * unreadable paths. Others call helpers directly: the bounded file read, the exception guard and
 * two of the head tests. The last one runs a sample file and is skipped where there is none.
 */
#include "io/import/read_pattern_file.h"

#include "io/import/internal/file_input.h"
#include "io/import/plt_reader.h"
#include "io/import/testing/dxf_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace core {
namespace {

namespace fs = std::filesystem;

// The DXF reader's refusal, used below as the sign that a file fell through to that reader.
const char* const kEmptyDxf =
    "Arquivo vazio ou não é um DXF em texto (DXF binário ainda não é suportado).";

// A folder of its own under the temporary folder, removed with everything in it.
class TempDir
{
  public:
    TempDir()
    {
        std::random_device rd;
        path_ = fs::temp_directory_path() /
                ("talvora-import-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TempDir()
    {
        // With an error_code, file system errors are reported without throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path write(const std::string& name, const std::string& bytes) const
    {
        const fs::path p = path_ / name;
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the path is returned. Binary mode keeps \n and \r\n as given, which the line-end
        // cases need.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    fs::path sparse(const std::string& name, std::uintmax_t size) const
    {
        const fs::path p = write(name, "");
        fs::resize_file(p, size);
        return p;
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

const std::string kDxf = dxf::testing::entities(dxf::testing::circle(0, 0, 5));
const std::string kIso = "H1*N1*X0Y0*M14*X1000Y0*X1000Y500*X0Y500*M15*";

TEST(ReadPatternFile, SizeLimitIsCheckedBeforeAnyReader)
{
    const TempDir dir;
    dxf::File f;
    // A marker that is none of the format tags: finding it unchanged shows that the refusal left
    // the drawing alone.
    f.formatTag = "intocado";
    std::string error;
    // 300 * 1024 * 1024 is 314572800, so this is one byte over the limit; the check is "greater
    // than", and the exact size passes below.
    EXPECT_FALSE(readPatternFile(dir.sparse("grande.dxf", 314572801), f, error));
    EXPECT_EQ(error, "Arquivo grande demais para moldes (mais de 300 MB).");
    EXPECT_EQ(f.formatTag, "intocado");

    // At the limit the file reaches its reader (the plotter one, which refuses its zeros).
    EXPECT_FALSE(readPatternFile(dir.sparse("limite.plt", 314572800), f, error));
    EXPECT_EQ(error, plt::kNotPlotter);
}

TEST(ReadPatternFile, ReaderByExtensionWhateverTheContent)
{
    const TempDir dir;
    // Plotter names carry DXF text and corte.dxf carries ISO Faca text, so a reader chosen by
    // content would give another result.
    const struct
    {
        const char* name;
        std::string bytes;
        bool ok;
        std::string message; // when not ok
        const char* format;  // when ok
    } rows[] = {
        {"MOLDE.PLT", kDxf, false, plt::kNotPlotter, ""},
        {"molde.Hpgl", kDxf, false, plt::kNotPlotter, ""},
        {"molde.hpg", kDxf, false, plt::kNotPlotter, ""},
        {"molde.HGL", kDxf, false, plt::kNotPlotter, ""},
        {"molde.DXF", kDxf, true, "", "DXF"},
        {"corte.dxf", kIso, false, kEmptyDxf, ""},
        {"molde.dxf.txt", kDxf, true, "", "DXF"},
        {".dxf", kIso, true, "", "ISO Faca (M14/M15)"}, // a leading dot is no extension
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        dxf::File f;
        std::string error;
        EXPECT_EQ(readPatternFile(dir.write(r.name, r.bytes), f, error), r.ok);
        if (r.ok)
            EXPECT_EQ(f.formatTag, r.format);
        else
            EXPECT_EQ(error, r.message);
    }
}

TEST(ReadPatternFile, ReaderByFirstBytesForOtherExtensions)
{
    const TempDir dir;
    // M15* first appears at offset 263 (3 + 260), past the 256-byte head, so this file is not
    // taken as ISO Faca despite its header.
    const std::string late = "H1*" + std::string(260, 'D') + "M15*N1*M14*X0Y0*X9Y0*X9Y9*M15*";
    const struct
    {
        const char* what;
        std::string bytes;
        const char* ext;
        bool ok;
        std::string result; // format when ok, message otherwise
    } rows[] = {
        {"cutter file after blank lines", "\r\n\n  \t" + kIso, ".txt", true, "ISO Faca (M14/M15)"},
        {"M15* first found after 256 bytes", late, ".txt", false, kEmptyDxf},
        {"lower-case header", "h1*" + kIso.substr(3), ".cut", false, kEmptyDxf},
        {"lower-case knife up only", "H1*N1*M14*X0Y0*X9Y0*X9Y9*m15*", ".iso", false, kEmptyDxf},
        {"plotter commands", "IN;SP1;PU0,0;PD100,0;", ".cut", true, "PLT (HP-GL)"},
        {"plotter after spaces and semicolons", "  ;;PU0,0;", ".txt", false, plt::kNothingDrawn},
        {"DXF without its extension", kDxf, ".txt", true, "DXF"},
        {"prose", "Lista de compras: linha, agulha e botões.\n", ".txt", false, kEmptyDxf},
        {"no extension at all", kIso, "", true, "ISO Faca (M14/M15)"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        dxf::File f;
        std::string error;
        EXPECT_EQ(readPatternFile(dir.write(std::string("arquivo") + r.ext, r.bytes), f, error),
                  r.ok);
        // For a failed read the message identifies the reader: kNothingDrawn is the plotter
        // reader's, kEmptyDxf the DXF reader's.
        EXPECT_EQ(r.ok ? f.formatTag : error, r.result);
    }
}

TEST(ReadPatternFile, CutterProgramsAreNamedNotReadAsDxf)
{
    // Talvora writes ISO 6983 programs for cutting tables and does not read them back.
    const std::string program = "%\nG21\nG90\n(SAIA - 2 PECAS - LARGURA 1500 MM)\n(FRENTE TAM M)\n"
                                "G00 X10.00 Y1490.00\nM03\nG01 X210.00 Y1490.00\nM05\nM30\n%\n";
    const TempDir dir;
    const struct
    {
        const char* what;
        std::string bytes;
        const char* ext;
    } rows[] = {
        {"own program", program, ".iso"},
        {"numbered lines", "%\nN10 G21\nN20 G90\nN30 G00 X0 Y0\n", ".nc"},
        {"a program number and lower case", "o1000\ng90 g00 x0 y0\nm30\n", ".tap"},
        {"named as a DXF", program, ".dxf"},
        {"after blank lines, Windows line ends", "\r\n\r\n%\r\nG21\r\nG90\r\n", ".txt"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        dxf::File f;
        std::string error;
        EXPECT_FALSE(readPatternFile(dir.write(std::string("corte") + r.ext, r.bytes), f, error));
        // Spelled out, not taken from kIso6983Program, so that a change to the constant's wording
        // shows up here.
        EXPECT_EQ(error, "Arquivo é um programa de mesa de corte ISO 6983 (G-code), que o Talvora "
                         "grava na saída mas não lê. Importe o arquivo de moldes de origem (DXF, "
                         "PLT ou ISO Faca).");
    }
    // What only looks a little like one is still handed to the DXF reader, which reads a DXF
    // and refuses the rest.
    const struct
    {
        const char* what;
        std::string bytes;
    } others[] = {
        {"a percent sign alone", "%\n"},
        {"a DXF", kDxf},
        {"a comment alone", "(só um comentário)\n"},
        {"prose with a code in it", "G21 é o código de milímetros\n"},
        {"words and a code", "%\nG21\nLista de compras\n"},
    };
    for (const auto& r : others) {
        SCOPED_TRACE(r.what);
        dxf::File f;
        std::string error;
        // Only the kDxf row may succeed; the others must fail with a message other than the ISO
        // 6983 one. In the last row G21 sets the code flag, but "Lista" has no number after its L,
        // so the whole head is rejected.
        EXPECT_EQ(readPatternFile(dir.write("outro.txt", r.bytes), f, error), r.bytes == kDxf);
        EXPECT_EQ(error.find("ISO 6983"), std::string::npos) << error;
    }
}

TEST(ReadPatternFile, FilesThatCannotBeRead)
{
    const TempDir dir;
    // A missing .dxf, a missing file whose first bytes would have to decide, and a folder must all
    // end in the same message.
    for (const fs::path& p : {dir.path() / "falta.dxf", dir.path() / "falta.txt", dir.path()}) {
        SCOPED_TRACE(p.string());
        dxf::File f;
        std::string error;
        EXPECT_FALSE(readPatternFile(p, f, error));
        EXPECT_EQ(error, "Não foi possível abrir o arquivo.");
    }
}

TEST(ReadPatternFile, WholeFileReadStopsAtItsLimit)
{
    const TempDir dir;
    std::string bytes, error;
    // The last argument lowers the limit to 10 bytes: ten fit, eleven do not.
    EXPECT_TRUE(import_detail::readFileBytes(dir.write("dez", "0123456789"), bytes, error, 10));
    EXPECT_EQ(bytes, "0123456789");
    EXPECT_FALSE(import_detail::readFileBytes(dir.write("onze", "0123456789A"), bytes, error, 10));
    EXPECT_EQ(error, "Arquivo grande demais para moldes (mais de 300 MB).");
    // bytes still held the ten digits of the earlier call, so empty here means that a failed read
    // clears its output.
    EXPECT_TRUE(bytes.empty());
}

TEST(ReadPatternFile, ExceptionsBecomeMessages)
{
    std::string error;
    // The explicit bool is needed: a lambda that only throws would be deduced as returning void.
    EXPECT_FALSE(import_detail::guardedRead(error, []() -> bool { throw std::bad_alloc(); }));
    EXPECT_EQ(error, "Memória insuficiente para ler o arquivo.");
    // An int is not a std::exception, so this needs a catch-all and gets the general message.
    EXPECT_FALSE(import_detail::guardedRead(error, []() -> bool { throw 7; }));
    EXPECT_EQ(error, "Falha inesperada ao ler o arquivo.");
}

TEST(ReadPatternFile, HeadTests)
{
    // Each head goes through both tests, and no row expects both to be true. "I" is too short for
    // a plotter command, while "Ps" passes without parameters or terminator; "H1M15*" lacks the
    // star after H1.
    const struct
    {
        std::string head;
        bool hpgl, iso;
    } rows[] = {
        {"\x1b%-12345X", true, false},
        {"@PJL ENTER LANGUAGE", true, false},
        {"in;", true, false},
        {"  ;;PU", true, false},
        {"sp1;", true, false},
        {"Ps", true, false},
        {"XX;", false, false},
        {"I", false, false},
        {"", false, false},
        {"H1*M15*", false, true},
        {"\v\fH1*X*M15*", false, true},
        {"H1M15*", false, false},
        {"H1*", false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.head);
        EXPECT_EQ(plt::looksLikeHpgl(r.head), r.hpgl);
        EXPECT_EQ(looksLikeIsoFaca(r.head), r.iso);
    }
}

TEST(ReadPatternFile, CutterSampleThroughTheDispatch)
{
    // The .cut extension has no reader of its own, so the sample must be recognised by its first
    // bytes.
    const fs::path path = fs::path(TALVORA_SAMPLES_DIR) / "GEMINI.cut";
    if (!fs::exists(path))
        GTEST_SKIP() << "no sample files here";
    dxf::File f;
    std::string error;
    ASSERT_TRUE(readPatternFile(path, f, error)) << error;
    EXPECT_EQ(f.formatTag, "ISO Faca (M14/M15)");
    EXPECT_EQ(f.contours.size(), 160u);
}

} // namespace
} // namespace core
