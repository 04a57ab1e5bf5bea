// The Portuguese description of why Qt's JSON parser refused a text. Qt's own description
// (QJsonParseError::errorString) is English unless its translations are installed, which only
// the window does; the file readers word their "corrupted file" messages with this text
// instead, so the window, the headless runs and the tests show the same words.
#pragma once

#include <QJsonParseError>
#include <QString>

namespace core {

// A short lower-case phrase ("valor inválido", "aninhamento fundo demais", ...); "nenhum erro"
// for NoError.
QString jsonErrorText(QJsonParseError::ParseError error);
// "o documento não é um objeto JSON": for a text that parses (or is one plain value) but holds
// no object where a file must be one.
QString jsonNotAnObjectText();

} // namespace core
