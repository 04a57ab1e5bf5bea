/*
 * Moves print options and the plot information block between memory and the settings store, and
 * keeps the company logo as a PNG file. Templated visitors pair each PrintOptions field with its
 * key string, so the full loader and writer walk one list and stay in step. Loaders start from a
 * default-constructed object and let stored values replace its members. Report flags are stored
 * twice, under print/ and under pltInfo/, while the texts and the weight have one copy under
 * print/ that both loaders read.
 */
#include "marker/print/print_options.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVariant>

#include <cstring>

#include "core/settings/settings_store.h"

namespace {

// The report flags by their keys, in declaration order.
template <typename Options, typename Visit> void forEachReportFlag(Options& o, Visit visit)
{
    // The strings serve both as flagForKey's keys and as setting names, so renaming one cuts the
    // link to values already saved.
    visit("fileName", o.fileName);
    visit("date", o.date);
    visit("client", o.client);
    visit("description", o.description);
    visit("fabric", o.fabric);
    visit("utilization", o.utilization);
    visit("lengthWidth", o.lengthWidth);
    visit("perimeterArea", o.perimeterArea);
    visit("consumption", o.consumption);
    visit("perModel", o.perModel);
    visit("bundleYield", o.bundleYield);
    visit("gradeLine", o.gradeLine);
    visit("observation", o.observation);
}

// The four texts the print dialog shares with a plot's information block.
template <typename Options, typename Visit> void forEachSharedText(Options& o, Visit visit)
{
    visit("clientText", o.clientText);
    visit("descriptionText", o.descriptionText);
    visit("fabricName", o.fabricName);
    visit("observationText", o.observationText);
}

// Every field of PrintOptions by its settings name, for the loader and the writer.
template <typename Options, typename Visit> void forEachField(Options& o, Visit visit)
{
    // Visitors receive bool, double and QString fields, so they must be generic. A field added
    // here is loaded and saved without further change, as long as read() has an overload for its
    // type.
    visit("landscape", o.landscape);
    visit("modelName", o.modelName);
    visit("pieceName", o.pieceName);
    visit("pieceSize", o.pieceSize);
    visit("grain", o.grain);
    visit("internals", o.internals);
    visit("colors", o.colors);
    visit("filled", o.filled);
    visit("textMm", o.textMm);
    forEachReportFlag(o, visit);
    forEachSharedText(o, visit);
    visit("weightGm2", o.weightGm2);
    visit("ourLogo", o.ourLogo);
    visit("companyName", o.companyName);
    visit("companyLogo", o.companyLogo);
}

QString printKey(const char* name)
{
    return QStringLiteral("print/") + QString::fromLatin1(name);
}

QString pltInfoKey(const char* name)
{
    return QStringLiteral("pltInfo/") + QString::fromLatin1(name);
}

// The value already in v is the fallback for an absent key, so v must hold its default before the
// call. The non-const reference makes the field's exact type choose the overload.
void read(const QSettings& s, const QString& key, bool& v)
{
    v = s.value(key, v).toBool();
}

// The fallback covers only an absent key: a stored value that does not convert to a number reads
// as 0.
void read(const QSettings& s, const QString& key, double& v)
{
    v = s.value(key, v).toDouble();
}

void read(const QSettings& s, const QString& key, QString& v)
{
    v = s.value(key, v).toString();
}

// A logo whose file has gone counts as none.
void dropMissingLogo(PrintOptions& o)
{
    // Only the loaded copy is cleared. The stored path stays until savePrintOptions writes such a
    // copy back, so a logo file that reappears before then is shown again.
    if (!o.companyLogo.isEmpty() && !QFileInfo::exists(o.companyLogo))
        o.companyLogo.clear();
}

} // namespace

bool& PrintOptions::flagForKey(const char* key)
{
    // Starting at observation gives an unknown key a valid flag to refer to instead of a null
    // pointer.
    bool* found = &observation;
    forEachReportFlag(*this, [&](const char* name, bool& flag) {
        // Compares the characters, not the pointers, so key must be a non-null, terminated string.
        if (std::strcmp(name, key) == 0)
            found = &flag;
    });
    return *found;
}

bool PrintOptions::flagForKey(const char* key) const
{
    // The non-const overload only searches, and the flag is copied out as a bool, so the object is
    // not changed through the cast.
    return const_cast<PrintOptions*>(this)->flagForKey(key);
}

PrintOptions loadPrintHeader()
{
    const auto s = settings::open();
    PrintOptions o;
    read(*s, printKey("ourLogo"), o.ourLogo);
    read(*s, printKey("companyName"), o.companyName);
    read(*s, printKey("companyLogo"), o.companyLogo);
    dropMissingLogo(o);
    return o;
}

PrintOptions loadPltInfoOptions()
{
    const auto s = settings::open();
    PrintOptions o;
    // The fallback is the table's default, not the member's: perModel starts true in PrintOptions
    // but becomes false here when pltInfo/perModel is absent.
    for (const PltInfoKey& row : pltInfoKeys)
        o.flagForKey(row.key) = s->value(pltInfoKey(row.key), row.on).toBool();
    forEachSharedText(o, [&](const char* name, QString& text) { read(*s, printKey(name), text); });
    read(*s, printKey("weightGm2"), o.weightGm2);
    return o;
}

PltInfoBlock loadPltInfoBlock()
{
    const auto s = settings::open();
    PltInfoBlock b;
    b.on = s->value(pltInfoKey("on"), b.on).toBool();
    b.place = s->value(pltInfoKey("place"), b.place).toInt();
    b.textMm = s->value(pltInfoKey("textMm"), b.textMm).toDouble();
    return b;
}

void savePltInfoBlock(const PltInfoBlock& block)
{
    settings::setValues({{pltInfoKey("on"), block.on},
                         {pltInfoKey("place"), block.place},
                         {pltInfoKey("textMm"), block.textMm}});
}

PrintOptions loadPrintOptions()
{
    const auto s = settings::open();
    PrintOptions o;
    // field is deduced as bool, double or QString, which picks the matching read().
    forEachField(o, [&](const char* name, auto& field) { read(*s, printKey(name), field); });
    dropMissingLogo(o);
    return o;
}

void savePrintOptions(const PrintOptions& o)
{
    const auto s = settings::open();
    forEachField(o, [&](const char* name, const auto& field) {
        s->setValue(printKey(name), QVariant::fromValue(field));
    });
}

void savePltInfoOptions(const PrintOptions& o)
{
    const auto s = settings::open();
    for (const PltInfoKey& row : pltInfoKeys)
        s->setValue(pltInfoKey(row.key), o.flagForKey(row.key));
    // Trimming happens on this path only: "  lote 245  " is stored as "lote 245", while
    // savePrintOptions keeps the texts as given.
    forEachSharedText(o, [&](const char* name, const QString& text) {
        s->setValue(printKey(name), text.trimmed());
    });
}

QString formatFixed(double value, int decimals)
{
    // A default-constructed QLocale takes the default locale at the time of the call, so
    // separators follow QLocale::setDefault.
    return QLocale().toString(value, 'f', decimals);
}

QString companyLogoPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/logo_empresa.png");
}

bool storeCompanyLogo(const QImage& image)
{
    if (image.isNull())
        return false;
    QImage logo = image;
    // Exceeding one limit is enough: 3200 x 1200 is halved to 1600 x 600, while 300 x 120 is
    // stored as it is and never enlarged.
    if (logo.width() > 1600 || logo.height() > 800)
        logo = logo.scaled(1600, 800, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QString path = companyLogoPath();
    // QSaveFile does not create folders; mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // Data goes to a temporary file that replaces the target only in commit(), so a failure before
    // that leaves the earlier logo in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!logo.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
