// Writer of the pattern file and the check that keeps every save readable.
#include "pattern/file/draft_file.h"
#include "pattern/file/internal/file_names.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <cmath>

namespace pattern {

namespace {

// -0.0 would come back as the integer 0 and change the bytes of the next save.
double num(double v)
{
    // Under IEEE rounding -0.0 + 0.0 gives +0.0, and every other value passes unchanged, so the
    // addition looks idle but is needed. Building with floating-point options that ignore signed
    // zeros could remove it.
    return v + 0.0;
}

// Positions become two-element arrays, [x, y], and both parts go through num so that no negative
// zero slips in by this route.
QJsonArray pair(core::Vec2 v)
{
    return QJsonArray{num(v.x), num(v.y)};
}

QString str(const std::string& s)
{
    // The bytes are read as UTF-8, so one accented letter held in two bytes becomes a single
    // QChar. tooLong relies on the same conversion.
    return QString::fromStdString(s);
}

QJsonArray strings(const std::vector<std::string>& list)
{
    QJsonArray out;
    for (const std::string& s : list)
        out.append(str(s));
    return out;
}

QJsonObject edgeToJson(const PieceEdge& e)
{
    QJsonObject o;
    o["id"] = str(e.id);
    // Two outcomes only: a kind other than Curva is written as "reta".
    o["tipo"] = e.tipo == LineKind::Curva ? QStringLiteral("curva") : QStringLiteral("reta");
    // A value outside the name table is written under the fallback name instead of as a number, so
    // the file holds a known name even for a bad enum. For example, CornerKind 9 becomes
    // "prolongado".
    o["canto"] = detail::nameOfValue(detail::kCornerNames, e.canto, detail::kCornerFallback);
    // Control points of a straight edge are dropped on save. piecePositionsSane uses the same
    // condition, so a leftover bad control on a straight edge does not block the save.
    if (e.tipo == LineKind::Curva) {
        o["c1"] = pair(e.c1);
        o["c2"] = pair(e.c2);
    }
    // A negative value means the edge has no allowance of its own, and the key is left out. Zero
    // is a real allowance and must be written, hence >= and not >.
    if (e.margem >= 0.0)
        o["margem"] = num(e.margem);
    // Written only when false, so a missing key stands for a sewn edge.
    if (!e.costura)
        o["costura"] = false;
    // Index 0 is a valid origin; only negative values count as none.
    if (e.origem >= 0)
        o["origem"] = e.origem;
    // The fold count governs the whole hem group. With no folds, barraVirada and barraPiques are
    // not written even if they are set, so those settings do not survive a save.
    if (e.barraDobras > 0) {
        o["barraDobras"] = e.barraDobras;
        o["barraVirada"] = num(e.barraVirada);
        if (e.barraPiques)
            o["barraPiques"] = true;
    }
    return o;
}

QJsonObject notchToJson(const PieceNotch& n)
{
    QJsonObject o;
    o["aresta"] = str(n.aresta);
    o["pos"] = num(n.pos);
    o["tipo"] = detail::nameOfValue(detail::kNotchNames, n.tipo, detail::kNotchFallback);
    o["largura"] = num(n.largura);
    o["profundidade"] = num(n.profundidade);
    if (n.duplo) {
        o["duplo"] = true;
        o["distancia"] = num(n.distancia);
    }
    if (n.tipo == NotchKind::X || n.tipo == NotchKind::Botao)
        o["dentro"] = num(n.dentro);
    if (!n.vinculo.empty())
        o["vinculo"] = str(n.vinculo);
    return o;
}

// Unlike edges and notches, a link writes all its keys even at their default values. The one
// exception is "inverte" on an origin side, which appears only when true.
QJsonObject linkToJson(const SeamLink& l)
{
    QJsonObject o;
    o["id"] = str(l.id);
    o["nome"] = str(l.nome);
    o["nome_automatico"] = l.nome_automatico;
    QJsonArray origem;
    for (const LinkSide& s : l.origem) {
        // Each origin side names its own piece, so one link can gather sides from several pieces.
        // The destination below is a single piece with a list of its sides.
        QJsonObject side{{"molde", str(s.molde)}, {"lado", str(s.lado)}};
        if (s.inverte)
            side["inverte"] = true;
        origem.append(side);
    }
    o["origem"] = origem;
    o["destino"] = QJsonObject{{"molde", str(l.destinoMolde)}, {"lados", strings(l.destinoLados)}};
    o["fator"] = num(l.fator);
    o["folga"] = num(l.folga);
    o["modo"] = detail::nameOfValue(detail::kLinkModeNames, l.modo, detail::kLinkModeFallback);
    o["anda_fim"] = l.anda_fim;
    o["corte"] = num(l.corte);
    o["gradua"] = l.gradua;
    o["ativo"] = l.ativo;
    o["piques"] = l.piques;
    o["piques_emendas"] = l.piques_emendas;
    return o;
}

// --- the save check ---

bool saveFails(QString* error, const QString& why)
{
    // Callers may pass null when they only want the verdict. The constant false result lets every
    // check report and leave in one return statement.
    if (error)
        *error = QStringLiteral("Não é possível salvar: %1.").arg(why);
    return false;
}

bool tooLong(const std::string& s)
{
    // The length is counted in UTF-16 code units after conversion, not in bytes: 200 times "ç" is
    // 400 bytes in the string but 200 units here, and passes.
    return QString::fromStdString(s).size() > kMaxNameLength;
}

// The positions of a piece that the reader refuses when they are not sane.
bool piecePositionsSane(const PatternPiece& p)
{
    // These four positions are written for every piece, so they are checked without a condition.
    // The optional ones below are checked under the same condition that patternPieceToJson uses to
    // write them; change both places together.
    if (!isSanePosition(p.fio.a) || !isSanePosition(p.fio.b) || !isSanePosition(p.pontoInterno) ||
        !isSanePosition(p.deslocamento))
        return false;
    if (p.dobraAberta && (!isSanePosition(p.dobraA) || !isSanePosition(p.dobraB)))
        return false;
    if (!p.ladoOpostoDe.empty() && !isSaneCoordinate(p.eixoLadoOposto))
        return false;
    for (const PieceVertex& v : p.vertices) {
        if (!isSanePosition(v.pos))
            return false;
    }
    for (const PieceEdge& e : p.arestas) {
        if (e.tipo == LineKind::Curva && (!isSanePosition(e.c1) || !isSanePosition(e.c2)))
            return false;
    }
    for (const PieceMark& m : p.marcasInternas) {
        for (core::Vec2 q : m.pontos) {
            if (!isSanePosition(q))
                return false;
        }
    }
    for (const VertexGrading& g : p.graduacao) {
        for (const auto& [size, offset] : g.deslocamentos) {
            if (!isSanePosition(offset))
                return false;
        }
    }
    return true;
}

bool checkPiece(const PatternPiece& p, QString* error)
{
    // Only the first 40 characters go into messages, so that an overlong name does not flood the
    // error text.
    const QString name = str(p.nome).left(40);
    if (tooLong(p.nome))
        return saveFails(error, QStringLiteral("o nome do molde \"%1…\" passa de %2 caracteres")
                                    .arg(name)
                                    .arg(kMaxNameLength));
    // The limit is also spelled out in words in the message, so a change of the constant needs a
    // change of the text.
    if (p.vertices.size() > static_cast<std::size_t>(kMaxPieceVertices))
        return saveFails(error,
                         QStringLiteral("o molde \"%1\" tem mais de 100 mil vértices").arg(name));
    if (!piecePositionsSane(p))
        return saveFails(error, QStringLiteral("o molde \"%1\" tem uma posição inválida (não "
                                               "finita ou além de 10 000 000 mm)")
                                    .arg(name));
    // Only finiteness is tested here, not a range. JSON has no NaN or infinity and Qt writes them
    // as null, so the value would be lost.
    if (!std::isfinite(p.margem))
        return saveFails(
            error, QStringLiteral("o molde \"%1\" tem margem inválida (não finita)").arg(name));
    for (const PieceText& t : p.textos) {
        if (tooLong(t.texto))
            return saveFails(error, QStringLiteral("o molde \"%1\" tem um texto com mais de %2 "
                                                   "caracteres")
                                        .arg(name)
                                        .arg(kMaxNameLength));
    }
    return true;
}

} // namespace

// The counts are tested first because they cost nothing, then the positions item by item, and the
// trial install comes last. The first failure ends the check, so the user sees one problem at a
// time. On success the error text is left untouched.
bool checkDraftForSave(const Draft& draft, QString* error)
{
    if (draft.points.size() > static_cast<std::size_t>(kMaxItems) ||
        draft.lines.size() > static_cast<std::size_t>(kMaxItems))
        return saveFails(error, QStringLiteral("a modelagem tem mais de 200 mil pontos ou linhas"));
    if (draft.pieces.size() > static_cast<std::size_t>(kMaxPieces))
        return saveFails(error,
                         QStringLiteral("a modelagem tem mais de %1 moldes").arg(kMaxPieces));
    if (draft.sizes.size() > static_cast<std::size_t>(kMaxSizes))
        return saveFails(error, QStringLiteral("a grade tem mais de %1 tamanhos").arg(kMaxSizes));
    if (draft.links.size() > static_cast<std::size_t>(kMaxLinks))
        return saveFails(error,
                         QStringLiteral("a modelagem tem mais de %1 vínculos").arg(kMaxLinks));
    for (const DraftPoint& p : draft.points) {
        if (!isSanePosition(p.pos))
            return saveFails(error, QStringLiteral("o ponto %1 tem coordenada inválida (não finita "
                                                   "ou além de 10 000 000 mm)")
                                        .arg(p.id));
    }
    for (const DraftLine& l : draft.lines) {
        if (l.tipo == LineKind::Curva && (!isSanePosition(l.c1) || !isSanePosition(l.c2)))
            return saveFails(error, QStringLiteral("a curva %1 tem controle inválido").arg(l.id));
    }
    for (const PatternPiece& p : draft.pieces) {
        // checkPiece has already filled in the error, so nothing is added here.
        if (!checkPiece(p, error))
            return false;
    }
    for (const Dimension& d : draft.dimensions) {
        if (!isSanePosition(d.a) || !isSanePosition(d.b))
            return saveFails(error, QStringLiteral("uma cota tem ponto inválido"));
    }
    // Ids, line ends and contours: exactly what the reader's install accepts.
    Draft probe;
    std::string why;
    // The install runs on a throwaway Draft, and its own reason ends up in the brackets of the
    // message. A repeated point id, for instance, passes all the checks above and is stopped here.
    if (!probe.restore(draft.points, draft.lines, draft.pieces, &why))
        return saveFails(error,
                         QStringLiteral("a modelagem está inconsistente (%1)").arg(str(why)));
    return true;
}

// Converts without checking: a non-finite number would silently become null, so code that stores
// the result should run checkDraftForSave first, as writeDraftFile does. QJsonObject keeps its
// keys sorted, so the order of the assignments does not affect the file.
QJsonObject patternPieceToJson(const PatternPiece& p)
{
    QJsonArray vertices;
    for (const PieceVertex& v : p.vertices)
        vertices.append(QJsonObject{{"id", str(v.id)}, {"x", num(v.pos.x)}, {"y", num(v.pos.y)}});
    QJsonArray edges;
    for (const PieceEdge& e : p.arestas)
        edges.append(edgeToJson(e));
    QJsonArray notches;
    for (const PieceNotch& n : p.piques)
        notches.append(notchToJson(n));

    QJsonObject o;
    o["id"] = str(p.id);
    o["nome"] = str(p.nome);
    o["margem"] = num(p.margem);
    o["quantidade"] = p.quantidade;
    o["par"] = p.par;
    o["fio"] = QJsonObject{
        {"modo", detail::nameOfValue(detail::kGrainNames, p.fio.modo, detail::kGrainFallback)},
        {"a", pair(p.fio.a)},
        {"b", pair(p.fio.b)}};
    o["vertices"] = vertices;
    o["arestas"] = edges;
    o["piques"] = notches;
    o["ligado"] = p.ligado;
    o["pontoInterno"] = pair(p.pontoInterno);
    o["deslocamento"] = pair(p.deslocamento);
    o["linhasInternas"] = p.linhasInternas;

    if (!p.marcasInternas.empty()) {
        QJsonArray marks;
        for (const PieceMark& m : p.marcasInternas) {
            QJsonArray pts;
            for (core::Vec2 q : m.pontos)
                pts.append(pair(q));
            // The mark type goes out as its plain value, not through a name table like corners,
            // notches and grain, so renumbering the types would change the meaning of existing
            // files.
            marks.append(QJsonObject{{"tipo", m.tipo}, {"pontos", pts}, {"texto", str(m.texto)}});
        }
        o["marcasInternas"] = marks;
    }
    if (!p.ladoOpostoDe.empty()) {
        o["ladoOpostoDe"] = str(p.ladoOpostoDe);
        o["eixoLadoOposto"] = num(p.eixoLadoOposto);
    }
    if (!p.textos.empty()) {
        QJsonArray texts;
        for (const PieceText& t : p.textos) {
            texts.append(QJsonObject{{"aresta", str(t.aresta)},
                                     {"pos", num(t.pos)},
                                     {"texto", str(t.texto)},
                                     {"altura", num(t.altura)},
                                     {"dentro", num(t.dentro)}});
        }
        o["textos"] = texts;
    }
    // The flag itself is not stored; the presence of the array stands for it. The axis is one flat
    // list: A (1, 2) and B (3, 4) give [1, 2, 3, 4], not two pairs.
    if (p.dobraAberta)
        o["dobraAberta"] =
            QJsonArray{num(p.dobraA.x), num(p.dobraA.y), num(p.dobraB.x), num(p.dobraB.y)};
    if (!p.graduacao.empty()) {
        QJsonArray grading;
        for (const VertexGrading& g : p.graduacao) {
            QJsonObject offsets;
            // Offsets are keyed by size name, for example "P": [-2, 0], so they do not depend on
            // the order of the size list.
            for (const auto& [size, offset] : g.deslocamentos)
                offsets[str(size)] = pair(offset);
            grading.append(QJsonObject{{"vertice", str(g.vertice)}, {"deslocamentos", offsets}});
        }
        o["graduacao"] = grading;
    }
    return o;
}

// Seven keys are always present, even for an empty draft. Dimensions, model data, links and sizes
// add their key only when they hold something.
QJsonObject draftToJson(const Draft& draft)
{
    QJsonArray points;
    for (const DraftPoint& p : draft.points)
        points.append(QJsonObject{{"id", p.id}, {"x", num(p.pos.x)}, {"y", num(p.pos.y)}});
    QJsonArray lines;
    for (const DraftLine& l : draft.lines) {
        QJsonObject o{{"id", l.id}, {"a", l.a}, {"b", l.b}};
        o["tipo"] = l.tipo == LineKind::Curva ? QStringLiteral("curva") : QStringLiteral("reta");
        if (l.tipo == LineKind::Curva) {
            o["c1"] = pair(l.c1);
            o["c2"] = pair(l.c2);
        }
        if (l.auxiliar)
            o["auxiliar"] = true;
        lines.append(o);
    }
    QJsonArray pieces;
    for (const PatternPiece& p : draft.pieces)
        pieces.append(patternPieceToJson(p));

    QJsonObject root;
    root["formato"] = QStringLiteral("Talvora-modelagem");
    root["versao"] = 2;
    // The text depends on the running application, so the same draft saved under another
    // application version gives different bytes.
    root["programa"] = QStringLiteral("Talvora ") + QCoreApplication::applicationVersion();
    root["unidade"] = QStringLiteral("mm");
    root["pontos"] = points;
    root["linhas"] = lines;
    root["moldes"] = pieces;

    if (!draft.dimensions.empty()) {
        QJsonArray dims;
        for (const Dimension& d : draft.dimensions) {
            dims.append(QJsonObject{{"pa", d.pa},
                                    {"pb", d.pb},
                                    {"a", pair(d.a)},
                                    {"b", pair(d.b)},
                                    {"afastamento", num(d.afastamento)}});
        }
        root["cotas"] = dims;
    }
    if (!draft.model.empty()) {
        QJsonObject model;
        for (const auto& [key, value] : draft.model)
            model[str(key)] = str(value);
        root["modelo"] = model;
    }
    if (!draft.links.empty()) {
        QJsonArray links;
        for (const SeamLink& l : draft.links)
            links.append(linkToJson(l));
        root["vinculos"] = links;
    }
    // The base size is written only together with a list; without sizes it is dropped.
    if (!draft.sizes.empty())
        root["tamanhos"] =
            QJsonObject{{"lista", strings(draft.sizes)}, {"base", str(draft.baseSize)}};
    return root;
}

bool isDraftJson(const QJsonObject& root)
{
    const QJsonValue tag = root.value(QStringLiteral("formato"));
    // A missing key or a value of another type becomes an empty string, which matches neither tag.
    // Only the tag is looked at, not the version or the content.
    const QString s = tag.isString() ? tag.toString() : QString();
    return s == QStringLiteral("Talvora-modelagem") || s == QStringLiteral("Ferunda-modelagem");
}

bool writeDraftFile(const QString& path, const Draft& draft, QString* error)
{
    // The check and the size test both run before the target is opened, so a refused draft never
    // touches the disk.
    if (!checkDraftForSave(draft, error))
        return false;
    const QByteArray bytes = QJsonDocument(draftToJson(draft)).toJson(QJsonDocument::Indented);
    if (bytes.size() > kMaxFileBytes)
        return saveFails(error, QStringLiteral("o arquivo passaria de 200 MB"));
    // QSaveFile writes to a temporary file and puts it in place of the target only at commit.
    // Leaving the function before that discards the new data and keeps the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The result needs no test here: QSaveFile remembers a failed write, and commit then returns
    // false.
    file.write(bytes);
    if (!file.commit()) {
        // Open and commit errors carry Qt's own text, without the prefix that saveFails adds.
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace pattern
