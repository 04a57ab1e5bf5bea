// What a printed marker page and its consumption report show (PrintOptions), how the caller
// describes the marker being printed (PrintJobInfo), the table of items a plot's information
// block may carry (pltInfoKeys), and where all of it lives in the user's settings store:
//   print/<field>   one key per PrintOptions field, named as the field (print dialog)
//   print/logoDir   folder where the company-logo chooser opens (default: the home folder)
//   pltInfo/on, pltInfo/place, pltInfo/textMm
//                   whether plot files carry the information block, where and how tall its
//                   letters are (PltInfoBlock: off, 1, 8 mm);
//   pltInfo/<key>   one flag per pltInfoKeys row (what that block carries); the texts and the
//                   weight of the block are the print/ ones, shared with the print dialog.
// Also the locale number formatter of reports and the stored company logo.
//
// GUI thread (the settings store and QLocale's default are process-wide).
#pragma once

#include <QImage>
#include <QString>

#include <array>

struct PrintOptions
{
    PrintOptions() = default;

    // The sheet and the drawing.
    bool landscape = true;  // A4 landscape, else portrait
    bool modelName = false; // label each piece with its model
    bool pieceName = false; // ... with its piece (mould) name
    bool pieceSize = true;  // ... with its size
    bool grain = false;     // grain arrows
    bool internals = true;  // internal lines
    bool colors = false;    // each piece in the colour of its size
    bool filled = false;    // filled pieces
    double textMm = 40.0;   // label height measured on the fabric, mm
    // The report flags, each named by its report key.
    bool fileName = false;      // "Encaixe: ..."
    bool date = true;           // "Data: ..."
    bool client = false;        // "Cliente: ..."
    bool description = false;   // "Descrição: ..."
    bool fabric = true;         // "Tecido: ..."
    bool utilization = true;    // "Aproveitamento" and "Encaixados"
    bool lengthWidth = true;    // "Comprimento" and "Largura"
    bool perimeterArea = false; // "Perímetro total" and "Área total"
    bool consumption = true;    // spread, consumption per garment and their weights
    bool perModel = true;       // area share and net weight per model
    bool bundleYield = true;    // yield per bundle per model
    bool gradeLine = true;      // "Modelo: ..." with the garments per size
    bool observation = false;   // "Observação: ..."
    // Texts of the report.
    QString clientText;
    QString descriptionText;
    QString fabricName;
    QString observationText;
    double weightGm2 = 0; // fabric weight in g/m²; 0: no weight figures at all
    // The header band.
    bool ourLogo = true; // the program's report logo
    QString companyName;
    QString companyLogo; // path of the company logo image; empty: none

    // The report flag named `key` (fileName, date, client, description, fabric, utilization,
    // lengthWidth, perimeterArea, consumption, gradeLine, perModel, bundleYield); any other key
    // gives the observation flag.
    bool& flagForKey(const char* key);
    bool flagForKey(const char* key) const;
};

// The marker being printed, as the caller's marker tab describes it.
struct PrintJobInfo
{
    QString markerName;           // tab text: print job name, PDF title and default PDF file name
    QString filePath;             // the tab's marker file; empty when never saved
    QString senseText;            // fabric-sense text of the side panel; carried, not printed
    bool singleDirection = false; // single-direction fabric sense
};

// One item a plot's information block may carry.
struct PltInfoKey
{
    const char* key;   // report key (PrintOptions::flagForKey)
    const char* label; // check-box label, UTF-8
    bool on;           // default
};

inline constexpr std::array<PltInfoKey, 13> pltInfoKeys = {{
    {"fileName", "Nome do arquivo", true},
    {"date", "Data", true},
    {"client", "Cliente", true},
    {"description", "Descrição", false},
    {"fabric", "Tecido", true},
    {"utilization", "Aproveitamento / peças encaixadas", true},
    {"lengthWidth", "Comprimento / largura", true},
    {"perimeterArea", "Perímetro total / área total", false},
    {"consumption", "Enfesto e consumo por roupa", true},
    {"gradeLine", "Modelo e grade de tamanhos", true},
    {"perModel", "Área por modelo", false},
    {"bundleYield", "Rendimento por pacote", false},
    {"observation", "Observação", false},
}};

// Whether plot files carry the information block, where it goes and the height of its letters,
// as stored: the plot writer's PltOptions::infoPlace (0 start, 1 end, 2 above, 3 below the
// fabric) and infoTextMm, whose defaults these are too.
struct PltInfoBlock
{
    bool on = false;
    int place = 1;
    double textMm = 8;
};

// pltInfo/on, place and textMm (absent ones at their defaults).
PltInfoBlock loadPltInfoBlock();

// Writes pltInfo/on, place and textMm.
void savePltInfoBlock(const PltInfoBlock& block);

// Defaults, then ourLogo, companyName and companyLogo from print/; a logo path whose file is
// gone reads as empty. The header of every printed page.
PrintOptions loadPrintHeader();

// Defaults, then the flags of pltInfo/ (each with its pltInfoKeys default) and the four texts
// and the weight of print/. What a plot's information block carries.
PrintOptions loadPltInfoOptions();

// Every print/ key (absent ones at their defaults); a logo path whose file is gone reads as
// empty.
PrintOptions loadPrintOptions();

// Writes every field of o to print/ (print/logoDir is not touched).
void savePrintOptions(const PrintOptions& o);

// Writes the pltInfo/ flags of o and its four texts (print/clientText, descriptionText,
// fabricName, observationText), trimmed.
void savePltInfoOptions(const PrintOptions& o);

// value with `decimals` digits after the separator in the default locale (Brazilian
// Portuguese: 1234.5 with 2 decimals is "1.234,50").
QString formatFixed(double value, int decimals);

// Where the company logo is kept: "logo_empresa.png" in the application's writable data
// folder.
QString companyLogoPath();

// Stores image as the company logo, scaled down to fit 1600 x 800 (aspect kept, smooth) when
// larger, as PNG at companyLogoPath(), replacing an earlier one; creates the folder. False
// when it cannot be written (the earlier logo then stays).
[[nodiscard]] bool storeCompanyLogo(const QImage& image);
