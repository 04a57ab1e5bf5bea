/*
 * Turns a TechSheet record into indented JSON and back, and keeps texts too long for the pages out
 * of what is read. Reading is one chain: readFile checks the size on disk, then load checks it
 * again, parses, tests the format tag, lets TextCutter shorten the JSON tree and only then copies
 * the members into a local record, which replaces the caller's as the last step. Saving cuts
 * nothing; cutLongTexts does that for a record built in memory. Both ways share cutText for the
 * limit and use the same labels, which cutTextsMessage joins into the user's note. No mutable
 * state outlives a call.
 */
#include "techsheet/tech_sheet.h"

#include "pattern/model_fields.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <map>

namespace techsheet {
namespace {

// save writes only this tag, while load takes either of the two. The comparison is exact and
// case-sensitive, so "talvora-ficha" is refused.
const QString kFormat = QStringLiteral("Talvora-ficha");
const QString kFormerFormat = QStringLiteral("Ferunda-ficha");

QString notASheet()
{
    return QStringLiteral("Este arquivo não é uma ficha técnica.");
}

// Shared by readFile and load, so both size checks give the same words. The 200 is typed by hand
// and has to follow kMaxFileBytes.
QString tooLarge()
{
    return QStringLiteral("Arquivo grande demais para uma ficha técnica (mais de 200 MB).");
}

// The result is false whatever the input, so a caller can set the text and leave in one statement.
// A null error just drops the text.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Reads the bytes as UTF-8. Malformed bytes become replacement characters, so such a text does not
// come back unchanged through q and s.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string s(const QString& q)
{
    return q.toStdString();
}

// --- texts too long for the pages ----------------------------------------------------------------

// The text cut to kMaxTextChars, never inside a character; false when it was not longer.
bool cutText(QString& text)
{
    // The limit counts UTF-16 code units, and a text of exactly kMaxTextChars stays whole.
    if (text.size() <= kMaxTextChars)
        return false;
    text.truncate(kMaxTextChars);
    // A high surrogate at the end has lost its other half to the cut, so it goes too. 19,999
    // letters and an emoji are 20,001 units: truncation leaves 20,000, ending in half the emoji,
    // and the result is 19,999 long.
    if (text.back().isHighSurrogate())
        text.chop(1);
    return true;
}

// A name as a note shows it: at most its first 40 characters.
QString shortName(const QString& name)
{
    constexpr qsizetype kShown = 40;
    // The ellipsis comes on top of the 40, so a shortened name is 41 units long.
    return name.size() > kShown ? name.left(kShown) + QStringLiteral("…") : name;
}

QString quoted(const QString& name)
{
    // Shortening here keeps a key of thousands of letters from filling the note that names it.
    return QStringLiteral("\"%1\"").arg(shortName(name));
}

// A text of dados by the name the form gives it: a field's label, any other key quoted.
QString fieldLabel(const std::string& key)
{
    const pattern::ModelField* field = pattern::modelFieldOfKey(key);
    return field ? QString::fromUtf8(field->label) : quoted(q(key));
}

bool isDrawingKey(const QString& key)
{
    // The one list of texts exempt from cutting, asked by both TextCutter and cutLongTexts. Base64
    // cut in the middle would decode to a damaged image.
    return key == QLatin1String("ficha_frente") || key == QLatin1String("ficha_costas");
}

// Where a text stands in a file: the names of the members and the indexes of the array
// elements that lead to it (a name that is itself the text ends the path).
struct Place
{
    // Only one of the two fields speaks at a time: a member's step has its name and index -1, an
    // array element's step has an empty key and its index from 0.
    QString key;
    qsizetype index = -1;
};
using Path = std::vector<Place>;

// The name the user knows a text of the file by.
QString labelOf(const Path& path)
{
    // Steps beyond the end read as an empty name, so the tests below can ask for any depth. They
    // still compare the path's size where a deeper text must not take the label of a shallower
    // one.
    const auto key = [&path](size_t k) { return k < path.size() ? path[k].key : QString(); };
    const QString top = key(0);
    if (top == QLatin1String("dados") && path.size() == 2)
        return fieldLabel(s(key(1)));
    // Whatever lies deeper than a mould's member is named by that member: moldes, 0, medidas, then
    // a long size name gives "medidas" do molde 1. The number is the position in the file's array,
    // counting moulds that load drops afterwards.
    if (top == QLatin1String("moldes") && path.size() >= 3 && path[1].index >= 0) {
        const QString mould = QString::number(path[1].index + 1);
        if (key(2) == QLatin1String("nome") && path.size() == 3)
            return QStringLiteral("nome do molde %1").arg(mould);
        return QStringLiteral("%1 do molde %2").arg(quoted(key(2)), mould);
    }
    if (top == QLatin1String("tamanhos") && path.size() == 2)
        return QStringLiteral("tamanho %1").arg(path[1].index + 1);
    if (top == QLatin1String("base") && path.size() == 1)
        return QStringLiteral("Tamanho base");
    if (top == QLatin1String("modelagem") && path.size() == 1)
        return QStringLiteral("arquivo da modelagem");
    if (top == QLatin1String("encaixe") && path.size() == 2) {
        if (key(1) == QLatin1String("nome"))
            return QStringLiteral("nome do encaixe");
        if (key(1) == QLatin1String("aviso"))
            return QStringLiteral("aviso do encaixe");
        return QStringLiteral("%1 do encaixe").arg(quoted(key(1)));
    }
    // The last resort for members without a name of their own. Indexes stay counted from 0 here,
    // unlike above: extra, 2, x becomes "extra/2/x".
    QStringList parts;
    for (const Place& p : path)
        parts.append(p.index >= 0 ? QString::number(p.index) : p.key);
    return quoted(parts.join(QLatin1Char('/')));
}

// Cuts every text of a parsed sheet file to kMaxTextChars before the record is read from it:
// the strings wherever they stand and the names of the members, all but the two drawings, which
// are images. One rule for the whole file, so a member the reader takes later is cut as the
// others are. Only what changes is copied.
class TextCutter
{
  public:
    // The sheet's parts in the order the reader takes them, then the others by name.
    void cutFile(QJsonObject& root)
    {
        // This order decides how the labels in `cut` are sorted, not what is cut. "modelagem" is
        // not in it and so comes among the others.
        QStringList order{QStringLiteral("dados"), QStringLiteral("moldes"),
                          QStringLiteral("tamanhos"), QStringLiteral("base"),
                          QStringLiteral("encaixe")};
        // keys() comes in ascending order, which puts the remaining members after the fixed ones
        // by name.
        for (const QString& key : root.keys()) {
            if (!order.contains(key))
                order.append(key);
        }
        cutMembers(root, order);
    }

    // A label can stand here more than once, for example when two long size names of one mould are
    // both reported as its "medidas".
    QStringList cut; // what was cut, by labelOf, in the order it was met

  private:
    // Returns whether the object was changed, so that the caller writes its copy back only then.
    // `keys` is a list taken beforehand, so renaming members does not disturb the loop.
    bool cutMembers(QJsonObject& object, const QStringList& keys)
    {
        bool changed = false;
        for (const QString& key : keys) {
            // The fixed part names are tried even when the file lacks them; without this test they
            // would be treated as members.
            if (!object.contains(key))
                continue;
            QString name = key;
            path_.push_back({name});
            const bool nameCut = cutText(name);
            if (nameCut) {
                // From here on the path holds the name the member will be stored under. The label
                // is taken before the value is visited, so a cut name is listed ahead of the texts
                // inside it.
                path_.back().key = name;
                cut.append(labelOf(path_));
            }
            // Must be read under the old name, before the member is removed below.
            QJsonValue value = object.value(key);
            // A drawing's value is passed over whole, whatever its type. Its name went through the
            // cut above like the others.
            const bool valueCut = !isDrawing() && cutValue(value);
            path_.pop_back();
            // insert alone would leave the long name standing beside the short one.
            if (nameCut)
                object.remove(key);
            if (nameCut || valueCut) {
                object.insert(name, value);
                changed = true;
            }
        }
        return changed;
    }

    // Changes `value` and returns true only when something in it was cut. Containers are edited as
    // copies, so each level must store its copy in the one above it, up to the root.
    bool cutValue(QJsonValue& value)
    {
        switch (value.type()) {
        case QJsonValue::String: {
            QString text = value.toString();
            if (!cutText(text))
                return false;
            value = text;
            cut.append(labelOf(path_));
            return true;
        }
        case QJsonValue::Array: {
            QJsonArray array = value.toArray();
            bool changed = false;
            for (qsizetype i = 0; i < array.size(); ++i) {
                QJsonValue element = array.at(i);
                // Outlines are mostly arrays of numbers, which have nothing to cut. Skipping them
                // here avoids a path step for each coordinate.
                if (!element.isString() && !element.isArray() && !element.isObject())
                    continue;
                path_.push_back({QString(), i});
                if (cutValue(element)) {
                    array.replace(i, element);
                    changed = true;
                }
                path_.pop_back();
            }
            if (changed)
                value = array;
            return changed;
        }
        case QJsonValue::Object: {
            QJsonObject object = value.toObject();
            if (!cutMembers(object, object.keys()))
                return false;
            value = object;
            return true;
        }
        default:
            return false;
        }
    }

    bool isDrawing() const
    {
        // The depth counts as well as the name: a "ficha_frente" inside a mould or the marker is
        // an ordinary text and is cut.
        return path_.size() == 2 && path_[0].key == QLatin1String("dados") &&
               isDrawingKey(path_[1].key);
    }

    // The steps from the root to the value being visited. Each push is matched by a pop before the
    // loop goes on, so it is empty again after cutFile.
    Path path_;
};

// mouldFromJson is the counterpart and must know each member written here. openFold and
// straightGrain are not written, so a mould that was read has their defaults. The order of the
// inserts has no effect, as QJsonObject sorts its members.
QJsonObject mouldToJson(const TechSheetMould& m)
{
    QJsonObject o;
    o.insert(QLatin1String("id"), q(m.id));
    o.insert(QLatin1String("nome"), q(m.nome));
    o.insert(QLatin1String("tecido"), m.tecido);
    o.insert(QLatin1String("porPeca"), m.porPeca);
    o.insert(QLatin1String("par"), m.par);
    if (m.naDobra) // only when set, so sheets of moulds without a fold read as before
        o.insert(QLatin1String("dobra"), true);
    o.insert(QLatin1String("margem"), m.margem);
    if (!m.margens.empty()) { // only when known, as sheets before them read
        QJsonArray allowances;
        for (const MouldAllowance& a : m.margens)
            allowances.append(QJsonObject{{QLatin1String("margem"), a.margem},
                                          {QLatin1String("barra"), a.barra},
                                          {QLatin1String("lados"), a.lados}});
        o.insert(QLatin1String("margens"), allowances);
    }
    o.insert(QLatin1String("corte"), pointsToJson(m.corte));
    o.insert(QLatin1String("costura"), pointsToJson(m.costura));
    QJsonArray lines;
    for (const auto& line : m.linhas)
        lines.append(pointsToJson(line));
    o.insert(QLatin1String("linhas"), lines);
    // Leaving the member out is how "no grain" is stored; the points of a mould without hasGrain
    // are lost on saving.
    if (m.hasGrain)
        o.insert(QLatin1String("fio"), QJsonArray{m.fio.a.x, m.fio.a.y, m.fio.b.x, m.fio.b.y});
    if (m.vies) // only when set, as sheets before it read
        o.insert(QLatin1String("vies"), true);
    // The four numbers are known by position only, so this order must match the one mouldFromJson
    // reads.
    QJsonObject measures;
    for (const auto& [size, v] : m.medidas)
        measures.insert(q(size), QJsonArray{v.height, v.width, v.perimeter, v.area});
    o.insert(QLatin1String("medidas"), measures);
    return o;
}

// A whole number that fits an int, else `fallback`.
int wholeNumber(const QJsonValue& v, int fallback)
{
    // Both 2.5 and the text "2" give the fallback: nothing is rounded or converted.
    return v.isDouble() ? v.toInt(fallback) : fallback;
}

// *allowancesCut is set when the mould listed more allowances than it has edges.
TechSheetMould mouldFromJson(const QJsonObject& o, bool* allowancesCut)
{
    // Checks no outline itself: load drops the mould afterwards when the cut outline is too short.
    TechSheetMould m;
    m.id = s(o.value(QLatin1String("id")).toString());
    m.nome = s(o.value(QLatin1String("nome")).toString());
    m.tecido = wholeNumber(o.value(QLatin1String("tecido")), 1);
    m.porPeca = wholeNumber(o.value(QLatin1String("porPeca")), 1);
    m.par = o.value(QLatin1String("par")).toBool(false);
    m.naDobra = o.value(QLatin1String("dobra")).toBool(false);
    m.margem = o.value(QLatin1String("margem")).toDouble(0);
    // Both outlines have to be read before the allowances, whose upper limit is counted from them.
    m.corte = pointsFromJson(o.value(QLatin1String("corte")));
    m.costura = pointsFromJson(o.value(QLatin1String("costura")));
    // One entry per value and hem, each on at least one edge: never more than the edges, the
    // segments of the seam line (of the cut outline when there is none).
    const size_t edges = (m.costura.size() >= 3 ? m.costura : m.corte).size();
    for (const QJsonValue& e : o.value(QLatin1String("margens")).toArray()) {
        const QJsonObject a = e.toObject();
        const QJsonValue allowance = a.value(QLatin1String("margem"));
        // An entry without an allowance of 0 or more says nothing and is dropped.
        if (!allowance.isDouble() || !(allowance.toDouble() >= 0) ||
            !std::isfinite(allowance.toDouble()))
            continue;
        // Stands after the filter, so dropped entries neither use up a place nor count as cut.
        // With 4 edges, four good entries and two bad ones leave the flag alone; a fifth good one
        // sets it and ends the loop, however long the list.
        if (m.margens.size() == edges) {
            *allowancesCut = true;
            break;
        }
        // A count that is missing, zero, negative or not whole becomes 1, so an entry covers at
        // least one edge.
        m.margens.push_back({allowance.toDouble(), a.value(QLatin1String("barra")).toBool(false),
                             std::max(1, wholeNumber(a.value(QLatin1String("lados")), 1))});
    }
    // An element that is not an array is kept as an empty line, not skipped.
    for (const QJsonValue& line : o.value(QLatin1String("linhas")).toArray())
        m.linhas.push_back(pointsFromJson(line));
    const QJsonArray grain = o.value(QLatin1String("fio")).toArray();
    // Exactly four numbers are wanted; three or five mean no grain. Equal end points are accepted.
    if (grain.size() == 4) {
        m.fio.a = {grain[0].toDouble(0), grain[1].toDouble(0)};
        m.fio.b = {grain[2].toDouble(0), grain[3].toDouble(0)};
        m.hasGrain = true;
    }
    m.vies = o.value(QLatin1String("vies")).toBool(false);
    const QJsonObject measures = o.value(QLatin1String("medidas")).toObject();
    for (auto it = measures.begin(); it != measures.end(); ++it) {
        const QJsonArray v = it.value().toArray();
        // Fewer than four values cannot fill the record, so the size is left out. Further values
        // are ignored.
        if (v.size() < 4)
            continue;
        m.medidas[s(it.key())] = {v[0].toDouble(0), v[1].toDouble(0), v[2].toDouble(0),
                                  v[3].toDouble(0)};
    }
    return m;
}

} // namespace

QJsonArray pointsToJson(const std::vector<core::Vec2>& points)
{
    QJsonArray out;
    for (const core::Vec2& p : points)
        out.append(QJsonArray{p.x, p.y});
    return out;
}

std::vector<core::Vec2> pointsFromJson(const QJsonValue& value)
{
    std::vector<core::Vec2> out;
    for (const QJsonValue& e : value.toArray()) {
        const QJsonArray a = e.toArray();
        // [3, "y"] gives (3, 0), while [2] and "p" give no point, so the result can be shorter
        // than the array.
        if (e.isArray() && a.size() >= 2)
            out.push_back({a[0].toDouble(0), a[1].toDouble(0)});
    }
    return out;
}

QByteArray save(const TechSheet& sheet)
{
    QJsonObject root;
    root.insert(QLatin1String("formato"), kFormat);
    root.insert(QLatin1String("versao"), 1);
    root.insert(QLatin1String("salvo"),
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
    root.insert(QLatin1String("modelagem"), sheet.modelagem);
    QJsonObject fields;
    for (const auto& [key, value] : sheet.dados)
        fields.insert(q(key), q(value));
    root.insert(QLatin1String("dados"), fields);
    QJsonArray sizes;
    for (const std::string& size : sheet.tamanhos)
        sizes.append(q(size));
    root.insert(QLatin1String("tamanhos"), sizes);
    root.insert(QLatin1String("base"), q(sheet.base));
    QJsonArray moulds;
    for (const TechSheetMould& m : sheet.moldes)
        moulds.append(mouldToJson(m));
    root.insert(QLatin1String("moldes"), moulds);
    // The block has members even when the marker's values are all zero or empty. load takes a
    // non-empty object as its sign of a marker, so hasMarker survives the round trip.
    if (sheet.hasMarker) {
        QJsonObject marker;
        marker.insert(QLatin1String("nome"), sheet.nome);
        marker.insert(QLatin1String("largura"), sheet.largura);
        marker.insert(QLatin1String("comprimento"), sheet.comprimento);
        marker.insert(QLatin1String("aproveitamento"), sheet.aproveitamento);
        marker.insert(QLatin1String("porPeca"), sheet.porPeca);
        marker.insert(QLatin1String("pecas"), sheet.pecas);
        if (!sheet.aviso.isEmpty())
            marker.insert(QLatin1String("aviso"), sheet.aviso);
        root.insert(QLatin1String("encaixe"), marker);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool load(const QByteArray& bytes, TechSheet& sheet, QString* error, QStringList* cut,
          QStringList* trimmed)
{
    // Repeated here for callers that bring bytes of their own and not a file.
    if (bytes.size() > kMaxFileBytes)
        return fail(error, tooLarge());
    QJsonParseError parse{};
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError || doc.isNull())
        return fail(error, notASheet());
    // A document that is an array gives an empty object, which then fails the format test below.
    QJsonObject root = doc.object();
    doc = QJsonDocument(); // the texts below are cut in the only copy
    const QString format = root.value(QLatin1String("formato")).toString();
    if (format != kFormat && format != kFormerFormat)
        return fail(error, notASheet());
    // Has to come before the first member is copied, or long texts would reach the record.
    TextCutter texts;
    texts.cutFile(root);

    // Filled apart from `sheet`, so that a failure leaves the caller's record alone.
    TechSheet out;
    QStringList moulds; // those whose allowances were cut
    out.modelagem = root.value(QLatin1String("modelagem")).toString();
    const QJsonObject fields = root.value(QLatin1String("dados")).toObject();
    // A value that is no text, such as 180, keeps its key with an empty text.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        out.dados[s(it.key())] = s(it.value().toString());
    for (const QJsonValue& size : root.value(QLatin1String("tamanhos")).toArray())
        out.tamanhos.push_back(s(size.toString()));
    out.base = s(root.value(QLatin1String("base")).toString());
    for (const QJsonValue& e : root.value(QLatin1String("moldes")).toArray()) {
        bool allowancesCut = false;
        TechSheetMould m = mouldFromJson(e.toObject(), &allowancesCut);
        // Dropped before the naming below, so a mould that is not kept does not appear in *trimmed
        // either.
        if (m.corte.size() < 3)
            continue;
        // A nameless mould is numbered by its place among the moulds kept, hence the size before
        // the push.
        if (allowancesCut)
            moulds.append(m.nome.empty() ? QStringLiteral("molde %1").arg(out.moldes.size() + 1)
                                         : shortName(q(m.nome)));
        out.moldes.push_back(std::move(m));
    }
    const QJsonObject marker = root.value(QLatin1String("encaixe")).toObject();
    // A missing member, an empty object and a value of another type all mean a sheet without a
    // marker.
    if (!marker.isEmpty()) {
        out.hasMarker = true;
        out.nome = marker.value(QLatin1String("nome")).toString();
        out.largura = marker.value(QLatin1String("largura")).toDouble(0);
        out.comprimento = marker.value(QLatin1String("comprimento")).toDouble(0);
        out.aproveitamento = marker.value(QLatin1String("aproveitamento")).toDouble(0);
        out.porPeca = marker.value(QLatin1String("porPeca")).toDouble(0);
        out.pecas = wholeNumber(marker.value(QLatin1String("pecas")), 0);
        out.aviso = marker.value(QLatin1String("aviso")).toString();
    }
    // Both lists are replaced on success only; after a failure they hold what the caller had in
    // them.
    if (cut)
        *cut = texts.cut;
    if (trimmed)
        *trimmed = moulds;
    // Replaces the whole record, so the decoded drawings of the old sheet go too and both images
    // are null until decoded again.
    sheet = std::move(out);
    return true;
}

bool readFile(const QString& path, TechSheet& sheet, QString* error, QStringList* cut,
              QStringList* trimmed)
{
    // An old text left in *error would make a file that cannot be opened look like one refused for
    // a reason.
    if (error)
        error->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Asked before readAll, so an oversized file is not brought into memory.
    if (file.size() > kMaxFileBytes)
        return fail(error, tooLarge());
    return load(file.readAll(), sheet, error, cut, trimmed);
}

// Works on values only: the keys of dados, the moulds' ids and modelagem are not looked at here,
// though load cuts them.
QStringList cutLongTexts(TechSheet& sheet)
{
    QStringList cut;
    const auto take = [&cut](std::string& text, const QString& label) {
        // A UTF-8 text has at least as many bytes as UTF-16 code units, and 4 bytes of it give
        // at least one unit: only the head needs decoding.
        if (static_cast<qsizetype>(text.size()) <= kMaxTextChars)
            return;
        // At most 80,000 bytes are decoded. Three-byte characters still give over 26,000 units
        // from them, so a character split at the end of the head lies beyond the cut.
        QString head = QString::fromUtf8(
            text.data(), std::min<qsizetype>(static_cast<qsizetype>(text.size()), 4 * kMaxTextChars));
        // Many bytes need not be many units: 15,000 "ç" take 30,000 bytes but stay under the
        // limit, and the text is left as it was.
        if (!cutText(head))
            return;
        text = head.toStdString();
        cut.append(label);
    };
    const auto takeText = [&take](QString& text, const QString& label) {
        // Spares short texts the way through UTF-8 and back that lets QString members share
        // `take`.
        if (text.size() <= kMaxTextChars)
            return;
        std::string bytes = s(text);
        take(bytes, label);
        text = q(bytes);
    };
    for (auto& [key, value] : sheet.dados) {
        if (!isDrawingKey(q(key)))
            take(value, fieldLabel(key));
    }
    // The labels repeat the wording of labelOf, so a text is called the same whether a file or a
    // record in memory was cut.
    for (size_t k = 0; k < sheet.moldes.size(); ++k)
        take(sheet.moldes[k].nome, QStringLiteral("nome do molde %1").arg(k + 1));
    for (size_t k = 0; k < sheet.tamanhos.size(); ++k)
        take(sheet.tamanhos[k], QStringLiteral("tamanho %1").arg(k + 1));
    take(sheet.base, QStringLiteral("Tamanho base"));
    takeText(sheet.nome, QStringLiteral("nome do encaixe"));
    takeText(sheet.aviso, QStringLiteral("aviso do encaixe"));
    return cut;
}

QString cutTextsMessage(const QStringList& cut, const QStringList& trimmed)
{
    QStringList paragraphs;
    // An empty list adds no paragraph, so two empty lists give an empty message.
    const auto tell = [&paragraphs](const QStringList& what, const QString& one,
                                    const QString& many) {
        if (what.size() == 1)
            paragraphs << one.arg(what.front());
        else if (what.size() > 1)
            paragraphs << many.arg(what.join(QStringLiteral(", ")));
    };
    // The "20 mil" in both sentences is typed by hand and has to follow kMaxTextChars.
    tell(cut,
         QStringLiteral("Um texto desta ficha era longo demais para a página e ficou com os "
                        "primeiros 20 mil caracteres: %1. Salvar a ficha guarda o texto cortado."),
         QStringLiteral("Estes textos da ficha eram longos demais para a página e ficaram com os "
                        "primeiros 20 mil caracteres: %1. Salvar a ficha guarda os textos "
                        "cortados."));
    tell(trimmed,
         QStringLiteral("O molde %1 trazia mais margens do que tem lados e ficou com as primeiras, "
                        "no máximo uma por lado. Salvar a ficha guarda a lista cortada."),
         QStringLiteral("Estes moldes traziam mais margens do que têm lados e ficaram com as "
                        "primeiras, no máximo uma por lado: %1. Salvar a ficha guarda as listas "
                        "cortadas."));
    return paragraphs.join(QStringLiteral("\n\n"));
}

std::string encodeImage(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage copy = image;
    // Only ever shrinks: 2400 × 1000 becomes 1200 × 500, and a small image keeps its size.
    if (copy.width() > 1200 || copy.height() > 1200)
        copy = copy.scaled(1200, 1200, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG cannot hold transparency. The pixel format decides, not the pixels, so an opaque image
    // in a format with alpha is stored as PNG too.
    if (copy.hasAlphaChannel())
        copy.save(&buffer, "PNG");
    else
        copy.save(&buffer, "JPEG", 88);
    return bytes.toBase64().toStdString();
}

QImage imageFromField(const std::string& text)
{
    if (text.empty())
        return {};
    // fromBase64 skips characters outside the alphabet, so broken text is not refused there;
    // fromData gives the null image when the bytes are no picture.
    return QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(text)));
}

} // namespace techsheet
