// Reader of the pattern file: strict about structure, forgiving about values.
#include "pattern/file/draft_file.h"

#include "core/json/json_error.h"
#include "pattern/file/internal/clamp_bounds.h"
#include "pattern/file/internal/file_names.h"

#include "pattern/grain_line.h"
#include "pattern/piece_geometry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace pattern {

namespace {

// Turns the bytes of a pattern file into a Draft in stages: size limit, JSON parse, optional
// clamping of far-out coordinates, then a walk over the JSON tree that fills local vectors and a
// local Draft. readDraftFile hands its bytes to readDraftBytes, which ends in draftFromJson; the
// helpers here each read one kind of record for it. Helpers that can reject the file return false,
// and those that take the error pointer have set the message by then, so a caller just passes the
// failure up. The caller's draft is assigned in the last step alone, which is what leaves it
// untouched on failure.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A number with an integral value that fits an int, else d.
int integer(const QJsonValue& v, int d)
{
    if (!v.isDouble())
        return d;
    const double x = v.toDouble();
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined behaviour. 3.0 gives 3, while 3.5 and 3e9 both give d; nothing is rounded or
    // clamped here.
    if (!(x == std::floor(x)) || x < static_cast<double>(INT_MIN) ||
        x > static_cast<double>(INT_MAX))
        return d;
    return static_cast<int>(x);
}

// No conversion is tried: the text "12" counts as missing and gives d. Callers choose d to be a
// harmless default, or kNaN where a missing number must make the file fail.
double number(const QJsonValue& v, double d)
{
    return v.isDouble() ? v.toDouble() : d;
}

bool flag(const QJsonValue& v, bool d)
{
    return v.isBool() ? v.toBool() : d;
}

std::string string(const QJsonValue& v)
{
    return v.isString() ? v.toString().toStdString() : std::string();
}

// The text cut to its first n UTF-16 code units, without leaving half a surrogate pair.
std::string cut(const QJsonValue& v, int n)
{
    QString s = v.isString() ? v.toString() : QString();
    if (s.size() > n) {
        s.truncate(n);
        // With n = 200 and an emoji in units 199 and 200 (from 0), truncating keeps only its first
        // half; chopping that leaves 199 units. The test reads the last unit, so n must be above
        // 0.
        if (s.back().isHighSurrogate())
            s.chop(1);
    }
    return s.toStdString();
}

// (number at 0, number at 1) of an array, defaults 0.
core::Vec2 looseVec(const QJsonArray& a)
{
    return {number(a.at(0), 0.0), number(a.at(1), 0.0)};
}

// Returns false in each case, so that a reader can set the message and leave in one statement. A
// null error pointer just drops the message.
bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// A whole JSON text whose value is null, a boolean, a number or a string. Qt parses only
// objects and arrays at the top level and reports such a text as a syntax error; the reader
// answers it like an array instead.
bool isJsonScalar(const QByteArray& bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() &&
           (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r'))
        ++i;
    // Blank input, and text that starts an object or array, is left to the ordinary parse error.
    if (i == bytes.size() || bytes[i] == '{' || bytes[i] == '[')
        return false;
    const QJsonDocument wrapped =
        QJsonDocument::fromJson(QByteArray("[") + bytes.mid(i) + QByteArray("]"));
    // The text is parsed inside brackets, which Qt accepts. Exactly one element is required: 42
    // passes, but 1, 2 would also parse inside brackets and gives two, so it stays a syntax error.
    return wrapped.isArray() && wrapped.array().size() == 1;
}

QString pieceMessage(const char* text, const std::string& name)
{
    return QString::fromUtf8(text).arg(QString::fromStdString(name));
}

// Fills one contour edge and returns false only for a curve whose controls are not sane pairs. It
// sets no message itself; readPiece does. Any other "tipo" keeps the edge's default kind, and its
// controls are not looked at.
bool readEdge(const QJsonObject& o, PieceEdge& e)
{
    e.id = string(o["id"]);
    if (o["tipo"].toString() == QStringLiteral("curva")) {
        e.tipo = LineKind::Curva;
        if (!readPair(o["c1"], e.c1) || !readPair(o["c2"], e.c2))
            return false;
    }
    // -1 is kept for an edge with no "margem" key. Once the key is there the value is clamped, so
    // a stored -1 or a text becomes 0, not -1; dropping the contains test would turn each edge
    // without a margin of its own into one with margin 0.
    e.margem = o.contains(QStringLiteral("margem"))
                   ? std::clamp(number(o["margem"], -1.0), 0.0, 500.0)
                   : -1.0;
    e.canto = cornerFromName(o["canto"].toString());
    e.costura = flag(o["costura"], true);
    e.origem = integer(o["origem"], -1);
    // An integral value outside the range goes to the nearest bound (5 gives 2), while a
    // fractional one such as 1.5 is no integer and falls back to 0.
    e.barraDobras = std::clamp(integer(o["barraDobras"], 0), 0, 2);
    e.barraVirada = std::clamp(number(o["barraVirada"], 10.0), 0.0, 200.0);
    e.barraPiques = flag(o["barraPiques"], false);
    return true;
}

// Cannot fail: a notch with missing or wrong values still comes out usable, from defaults and
// clamps. The edge it names in "aresta" is not looked up here.
PieceNotch readNotch(const QJsonObject& o)
{
    PieceNotch n;
    n.aresta = string(o["aresta"]);
    n.pos = std::clamp(number(o["pos"], 0.0), 0.0, 1000000.0);
    const QString kind = o["tipo"].toString();
    n.tipo = detail::valueOfName(detail::kNotchNames, kind, detail::kNotchFallback);
    n.dentro = std::clamp(number(o["dentro"], 15.0), 0.0, 500.0);
    n.largura = std::clamp(number(o["largura"], 2.0), 0.1, 50.0);
    n.profundidade = std::clamp(number(o["profundidade"], 5.0), 0.1, 100.0);
    n.duplo = flag(o["duplo"], false);
    n.distancia = std::clamp(number(o["distancia"], 5.0), 0.5, 50.0);
    n.vinculo = string(o["vinculo"]);
    return n;
}

// Marks, grading, fold, inner point, displacement and the opposite-side axis. Their values
// are not clamped, but a value beyond the coordinate range is refused like a bad vertex.
bool readPieceExtras(const QJsonObject& o, PatternPiece& p, QString* error)
{
    for (const QJsonValue& mv : o["marcasInternas"].toArray()) {
        const QJsonObject m = mv.toObject();
        PieceMark mark;
        mark.tipo = std::clamp(integer(m["tipo"], 4), 0, 4);
        // A point that is not an array becomes (0, 0) rather than being skipped, so the mark keeps
        // its number of points.
        for (const QJsonValue& q : m["pontos"].toArray())
            mark.pontos.push_back(looseVec(q.toArray()));
        mark.texto = string(m["texto"]);
        if (!std::all_of(mark.pontos.begin(), mark.pontos.end(), isSanePosition))
            return fail(error, pieceMessage("Molde \"%1\" com marca interna inválida.", p.nome));
        // A mark without points is dropped silently; the file is still accepted.
        if (!mark.pontos.empty())
            p.marcasInternas.push_back(std::move(mark));
    }
    p.eixoLadoOposto = number(o["eixoLadoOposto"], 0.0);
    if (!isSaneCoordinate(p.eixoLadoOposto))
        return fail(error, pieceMessage("Molde \"%1\" com eixo de lado oposto inválido.", p.nome));
    for (const QJsonValue& gv : o["graduacao"].toArray()) {
        const QJsonObject g = gv.toObject();
        VertexGrading entry;
        entry.vertice = string(g["vertice"]);
        const QJsonObject offsets = g["deslocamentos"].toObject();
        for (auto it = offsets.begin(); it != offsets.end(); ++it) {
            // An offset that is not a two-entry array loses just that size. One that is, but lies
            // out of range, refuses the whole file below.
            if (!it.value().isArray() || it.value().toArray().size() != 2)
                continue;
            const core::Vec2 d = looseVec(it.value().toArray());
            if (!isSanePosition(d))
                return fail(error, pieceMessage("Molde \"%1\" com graduação inválida.", p.nome));
            entry.deslocamentos[it.key().toStdString()] = d;
        }
        // An entry is kept only if it names a vertex and still has at least one offset after the
        // skipping above.
        if (!entry.vertice.empty() && !entry.deslocamentos.empty())
            p.graduacao.push_back(std::move(entry));
    }
    const QJsonArray fold = o["dobraAberta"].toArray();
    // The fold is stored flat as [ax, ay, bx, by]. Any other length means no open fold and leaves
    // the flag as it was.
    if (fold.size() == 4) {
        p.dobraAberta = true;
        p.dobraA = {number(fold.at(0), 0.0), number(fold.at(1), 0.0)};
        p.dobraB = {number(fold.at(2), 0.0), number(fold.at(3), 0.0)};
        if (!isSanePosition(p.dobraA) || !isSanePosition(p.dobraB))
            return fail(error, pieceMessage("Molde \"%1\" com dobra inválida.", p.nome));
    }
    // A value that is not a pair of numbers leaves (0, 0); a pair out of range is refused.
    if (o.contains(QStringLiteral("pontoInterno")))
        (void)readPair(o["pontoInterno"], p.pontoInterno);
    if (o.contains(QStringLiteral("deslocamento")))
        (void)readPair(o["deslocamento"], p.deslocamento);
    // The calls above ignore readPair's result, so this test is what refuses a pair out of range.
    // It relies on readPair storing both numbers before it checks them; if readPair left its
    // output alone on that failure, the bad value would pass unnoticed as (0, 0).
    if (!isSanePosition(p.pontoInterno) || !isSanePosition(p.deslocamento))
        return fail(error, pieceMessage("Molde \"%1\" com posição inválida.", p.nome));
    return true;
}

// Reads one piece into p, which should be freshly constructed because lists are appended to. On
// false p is half filled and the caller must discard it.
bool readPiece(const QJsonObject& o, PatternPiece& p, QString* error)
{
    p.id = string(o["id"]);
    p.nome = cut(o["nome"], kMaxNameLength);
    p.margem = std::clamp(number(o["margem"], 10.0), 0.0, 500.0);
    p.quantidade = std::clamp(integer(o["quantidade"], 1), 1, 99);
    p.par = flag(o["par"], false);

    const QJsonObject fio = o["fio"].toObject();
    const QString modo = fio["modo"].toString();
    p.fio.modo = detail::valueOfName(detail::kGrainNames, modo, detail::kGrainFallback);
    // The grain line is required: without "fio" the object is empty, both pairs fail and the file
    // is refused. Only its position within the outline is repaired later.
    if (!readPair(fio["a"], p.fio.a) || !readPair(fio["b"], p.fio.b))
        return fail(error, pieceMessage("Molde \"%1\" com fio inválido.", p.nome));

    const QJsonArray vs = o["vertices"].toArray();
    const QJsonArray es = o["arestas"].toArray();
    // The contour is closed, so it has as many edges as vertices, and two vertices are enough
    // since edges may be curves. Checking the counts first also bounds the reserves below.
    if (vs.size() < 2 || es.size() != vs.size() || vs.size() > kMaxPieceVertices)
        return fail(error, pieceMessage("Molde \"%1\" com contorno incompleto.", p.nome));
    p.vertices.reserve(static_cast<std::size_t>(vs.size()));
    for (const QJsonValue& vv : vs) {
        const QJsonObject v = vv.toObject();
        PieceVertex vertex;
        vertex.id = string(v["id"]);
        // A missing or non-numeric coordinate becomes NaN, which isSanePosition refuses. A default
        // of 0 would quietly move the vertex to the axis instead.
        vertex.pos = {number(v["x"], kNaN), number(v["y"], kNaN)};
        if (!isSanePosition(vertex.pos))
            return fail(error, QStringLiteral("Molde com ponto inválido."));
        p.vertices.push_back(std::move(vertex));
    }
    p.arestas.reserve(static_cast<std::size_t>(es.size()));
    for (const QJsonValue& ev : es) {
        PieceEdge e;
        if (!readEdge(ev.toObject(), e))
            return fail(error, QStringLiteral("Molde com curva inválida."));
        p.arestas.push_back(std::move(e));
    }
    for (const QJsonValue& nv : o["piques"].toArray())
        p.piques.push_back(readNotch(nv.toObject()));
    for (const QJsonValue& tv : o["textos"].toArray()) {
        const QJsonObject t = tv.toObject();
        PieceText text;
        text.aresta = string(t["aresta"]);
        text.pos = std::clamp(number(t["pos"], 0.0), 0.0, 1000000.0);
        text.texto = cut(t["texto"], kMaxNameLength);
        text.altura = std::clamp(number(t["altura"], 8.0), 1.0, 200.0);
        text.dentro = std::clamp(number(t["dentro"], 6.0), 0.0, 500.0);
        // A label whose text is empty is not kept.
        if (!text.texto.empty())
            p.textos.push_back(std::move(text));
    }
    p.ligado = flag(o["ligado"], false);
    p.linhasInternas = flag(o["linhasInternas"], true);
    p.ladoOpostoDe = string(o["ladoOpostoDe"]);
    if (!readPieceExtras(o, p, error))
        return false;

    // Has to come after the vertices and edges are read, as the outline is computed from them. A
    // stored grain line that does not lie inside it is fitted anew, so the line in the draft can
    // differ from the one in the file.
    const std::vector<core::Vec2> outline = pieceOutline(p, 0.05);
    if (!grainInside(outline, p.fio))
        fitGrainLine(outline, p.fio);
    return true;
}

bool readLine(const QJsonObject& o, DraftLine& l, QString* error)
{
    // The id is read before anything can fail because the messages below quote it. Whether the ids
    // are consistent is settled later, by Draft::restore.
    l.id = integer(o["id"], 0);
    l.a = integer(o["a"], 0);
    l.b = integer(o["b"], 0);
    l.auxiliar = flag(o["auxiliar"], false);
    const QString tipo = o["tipo"].toString();
    if (tipo == QStringLiteral("curva")) {
        l.tipo = LineKind::Curva;
        if (!readPair(o["c1"], l.c1) || !readPair(o["c2"], l.c2))
            return fail(error, QStringLiteral("Curva %1 com controle inválido.").arg(l.id));
    } else if (tipo == QStringLiteral("reta")) {
        l.tipo = LineKind::Reta;
    } else {
        // Unlike an edge of a piece, a drawing line must state its kind: a missing "tipo" arrives
        // here as an empty text and refuses the file.
        return fail(error, QStringLiteral("Linha %1 de tipo desconhecido: %2").arg(l.id).arg(tipo));
    }
    return true;
}

// Cannot fail; a link missing an essential part is returned as it is, and draftFromJson skips it.
SeamLink readLink(const QJsonObject& o)
{
    SeamLink l;
    l.id = string(o["id"]);
    l.nome = string(o["nome"]);
    // Files of earlier versions keep only the text: a link without a name, or named in the form
    // the pieces name it ("Gola ← Frente + Costas"), was named by its pieces.
    l.nome_automatico = o.contains(QLatin1String("nome_automatico"))
                            ? flag(o["nome_automatico"], false)
                            : l.nome.empty() || l.nome.find(" ← ") != std::string::npos;
    for (const QJsonValue& sv : o["origem"].toArray()) {
        const QJsonObject s = sv.toObject();
        l.origem.push_back({string(s["molde"]), string(s["lado"]), flag(s["inverte"], false)});
    }
    const QJsonObject dest = o["destino"].toObject();
    l.destinoMolde = string(dest["molde"]);
    for (const QJsonValue& side : dest["lados"].toArray())
        l.destinoLados.push_back(string(side));
    l.fator = number(o["fator"], 1.0);
    // A factor outside the open range 0 to 100 is replaced by the neutral 1, not brought to the
    // nearest bound: both 0 and 150 give 1.
    if (!(l.fator > 0.0 && l.fator < 100.0))
        l.fator = 1.0;
    l.folga = number(o["folga"], 0.0);
    l.modo = detail::valueOfName(detail::kLinkModeNames, o["modo"].toString(),
                                 detail::kLinkModeFallback);
    l.anda_fim = flag(o["anda_fim"], true);
    l.gradua = flag(o["gradua"], true);
    l.ativo = flag(o["ativo"], true);
    l.piques = flag(o["piques"], true);
    l.piques_emendas = flag(o["piques_emendas"], true);
    l.corte = std::clamp(number(o["corte"], 0.5), 0.02, 0.98);
    return l;
}

// Fills the draft directly, so it is called on the local one of draftFromJson. Only a dimension
// with an out-of-range point makes it fail.
bool readSizesDimensionsModel(const QJsonObject& root, Draft& d, QString* error)
{
    const QJsonObject sizes = root["tamanhos"].toObject();
    std::vector<std::string> names;
    for (const QJsonValue& v : sizes["lista"].toArray()) {
        const QString name = v.toString().trimmed();
        // Blank names are skipped without counting towards the limit; names past the first 60 are
        // dropped rather than refused.
        if (!name.isEmpty() && names.size() < static_cast<std::size_t>(kMaxSizes))
            names.push_back(name.toStdString());
    }
    // With no usable name in the list, the draft keeps the sizes it was constructed with and
    // "base" is ignored.
    if (!names.empty())
        d.setSizes(std::move(names), string(sizes["base"]));

    std::vector<Dimension> dims;
    for (const QJsonValue& v : root["cotas"].toArray()) {
        const QJsonObject o = v.toObject();
        Dimension dim;
        dim.pa = integer(o["pa"], -1);
        dim.pb = integer(o["pb"], -1);
        dim.a = looseVec(o["a"].toArray());
        dim.b = looseVec(o["b"].toArray());
        dim.afastamento = number(o["afastamento"], 10.0);
        if (!isSanePosition(dim.a) || !isSanePosition(dim.b))
            return fail(error, QStringLiteral("Cota com ponto inválido."));
        dims.push_back(dim);
    }
    d.dimensions = std::move(dims);

    const QJsonObject model = root["modelo"].toObject();
    // A value that is not text is stored as an empty string under its key.
    for (auto it = model.begin(); it != model.end(); ++it)
        d.model[it.key().toStdString()] = string(it.value());
    return true;
}

} // namespace

bool readPair(const QJsonValue& value, core::Vec2& out)
{
    if (!value.isArray())
        return false;
    const QJsonArray a = value.toArray();
    // Both entries are tested before out is written, so ["5", 3] leaves it as it was, whereas
    // [2e7, 0] is stored and then reported as false.
    if (a.size() != 2 || !a.at(0).isDouble() || !a.at(1).isDouble())
        return false;
    out = {a.at(0).toDouble(), a.at(1).toDouble()};
    return isSanePosition(out);
}

CornerKind cornerFromName(const QString& name)
{
    return detail::valueOfName(detail::kCornerNames, name, detail::kCornerFallback);
}

// The failure message for a file that does not open is Qt's own text. The size limit is tested
// again in readDraftBytes, which also takes bytes that never came from a file.
bool readDraftFile(const QString& path, Draft& draft, QString* error,
                   std::vector<ClampedValue>* clamped)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, file.errorString());
    // Checked before reading, so an oversized file is never loaded.
    if (file.size() > kMaxFileBytes)
        return fail(error, QStringLiteral("Arquivo grande demais (mais de 200 MB)."));
    return readDraftBytes(file.readAll(), draft, error, clamped);
}

bool readDraftBytes(const QByteArray& bytes, Draft& draft, QString* error,
                    std::vector<ClampedValue>* clamped)
{
    if (bytes.size() > kMaxFileBytes)
        return fail(error, QStringLiteral("Arquivo grande demais (mais de 200 MB)."));
    const QString notAnObject = core::jsonNotAnObjectText();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (isJsonScalar(bytes))
            return fail(error, QStringLiteral("Arquivo corrompido: %1").arg(notAnObject));
        return fail(error, QStringLiteral("Arquivo corrompido: %1").arg(core::jsonErrorText(parseError.error)));
    }
    if (!doc.isObject())
        return fail(error, QStringLiteral("Arquivo corrompido: %1").arg(notAnObject));
    // Without a list the parsed object is read as it stands, so a number beyond the bounds refuses
    // the file where the readers check for it.
    if (!clamped)
        return draftFromJson(doc.object(), draft, error);
    QJsonObject root = doc.object();
    std::vector<ClampedValue> changes;
    // Clamping must precede draftFromJson, whose checks would refuse the very numbers it corrects.
    // It edits this root, not the caller's bytes.
    detail::clampToBounds(root, changes);
    if (!draftFromJson(root, draft, error))
        return false;
    *clamped = std::move(changes);
    return true;
}

bool draftFromJson(const QJsonObject& root, Draft& draft, QString* error)
{
    if (!isDraftJson(root))
        return fail(error, QStringLiteral("O arquivo não é uma modelagem do Talvora."));
    // The default 0 makes a missing version fail the next test, and so does a fractional one such
    // as 1.5. Versions 1 and 2 are read by the same code.
    const int version = integer(root["versao"], 0);
    if (version < 1)
        return fail(error, QStringLiteral("Versão do arquivo inválida."));
    if (version > 2)
        return fail(error,
                    QStringLiteral("Este arquivo foi salvo numa versão mais nova do programa "
                                   "(formato %1). Atualize o Talvora para abrir.")
                        .arg(version));
    // A file without "unidade" is accepted as millimetres; one that has the key must say exactly
    // "mm", since no conversion is done.
    if (root.contains(QStringLiteral("unidade"))) {
        const QString unit = root["unidade"].toString();
        if (unit != QStringLiteral("mm"))
            return fail(error, QStringLiteral("Unidade desconhecida: %1").arg(unit));
    }
    const QJsonArray ps = root["pontos"].toArray();
    const QJsonArray ls = root["linhas"].toArray();
    // Points and lines are counted separately, each up to 200000, before memory is reserved for
    // them.
    if (ps.size() > kMaxItems || ls.size() > kMaxItems)
        return fail(error, QStringLiteral("Arquivo grande demais (mais de 200 mil itens)."));

    std::vector<DraftPoint> points;
    points.reserve(static_cast<std::size_t>(ps.size()));
    for (const QJsonValue& v : ps) {
        const QJsonObject o = v.toObject();
        DraftPoint p;
        p.id = integer(o["id"], 0);
        p.pos = {number(o["x"], kNaN), number(o["y"], kNaN)};
        if (!isSanePosition(p.pos))
            return fail(error, QStringLiteral("Ponto %1 com coordenada inválida.").arg(p.id));
        points.push_back(p);
    }
    std::vector<DraftLine> lines;
    lines.reserve(static_cast<std::size_t>(ls.size()));
    for (const QJsonValue& v : ls) {
        DraftLine l;
        if (!readLine(v.toObject(), l, error))
            return false;
        lines.push_back(l);
    }

    const QJsonArray ms = root["moldes"].toArray();
    if (ms.size() > kMaxPieces)
        return fail(error, QStringLiteral("Arquivo com moldes demais."));
    std::vector<PatternPiece> pieces;
    pieces.reserve(static_cast<std::size_t>(ms.size()));
    for (const QJsonValue& v : ms) {
        PatternPiece p;
        if (!readPiece(v.toObject(), p, error))
            return false;
        pieces.push_back(std::move(p));
    }

    Draft fresh;
    std::string why;
    // Restore takes the three lists together and refuses an inconsistent drawing with its reason
    // in why. The lists are moved from, so they must not be used after this.
    if (!fresh.restore(std::move(points), std::move(lines), std::move(pieces), &why))
        return fail(error,
                    QStringLiteral("Arquivo inconsistente: %1").arg(QString::fromStdString(why)));
    // Piece ids are not unique in every file; give the later duplicates ids of their own.
    fresh.fixPieceIds();

    if (!readSizesDimensionsModel(root, fresh, error))
        return false;

    for (const QJsonValue& v : root["vinculos"].toArray()) {
        SeamLink l = readLink(v.toObject());
        // A link needs an id, a source, a target piece and target sides. Incomplete ones are
        // skipped before the limit is tested, so they do not use up any of the 500 places; good
        // links beyond those are dropped without an error.
        if (l.id.empty() || l.origem.empty() || l.destinoMolde.empty() || l.destinoLados.empty())
            continue;
        if (fresh.links.size() >= static_cast<std::size_t>(kMaxLinks))
            continue;
        fresh.addLink(std::move(l)); // a repeated link id gets a fresh "v" + counter id
    }

    // The only write to the caller's draft, after the last step that can reject the file. A new
    // check that can fail belongs above it.
    draft = std::move(fresh);
    return true;
}

} // namespace pattern
