/*
 * Turns a JSON parse error code into a fixed Portuguese phrase, and supplies one more phrase for
 * text that parses but holds no object. The functions share no state and the phrases carry no
 * position, so a caller that wants to show where the text broke has to add the offset itself.
 */
#include "core/json/json_error.h"

namespace core {

QString jsonErrorText(QJsonParseError::ParseError error)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a code missing here.
    switch (error) {
    case QJsonParseError::NoError:
        return QStringLiteral("nenhum erro");
    case QJsonParseError::UnterminatedObject:
        return QStringLiteral("um objeto não foi fechado");
    case QJsonParseError::MissingNameSeparator:
        return QStringLiteral("falta o sinal de dois-pontos depois de um nome");
    case QJsonParseError::UnterminatedArray:
        return QStringLiteral("uma lista não foi fechada");
    case QJsonParseError::MissingValueSeparator:
        return QStringLiteral("falta a vírgula entre dois valores");
    case QJsonParseError::IllegalValue:
        return QStringLiteral("valor inválido");
    case QJsonParseError::TerminationByNumber:
        return QStringLiteral("o texto acaba no meio de um número");
    case QJsonParseError::IllegalNumber:
        return QStringLiteral("número inválido");
    case QJsonParseError::IllegalEscapeSequence:
        return QStringLiteral("sequência de escape inválida num texto");
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("texto com bytes que não são UTF-8");
    case QJsonParseError::UnterminatedString:
        return QStringLiteral("um texto não foi fechado");
    case QJsonParseError::MissingObject:
        return QStringLiteral("falta um objeto depois de uma vírgula");
    case QJsonParseError::DeepNesting:
        return QStringLiteral("aninhamento fundo demais");
    case QJsonParseError::DocumentTooLarge:
        return QStringLiteral("documento grande demais");
    case QJsonParseError::GarbageAtEnd:
        return QStringLiteral("há dados depois do fim do documento");
    }
    // Reached only by a value that matches no case above; its number stays in the text, so a code
    // of 99 gives "erro de JSON 99".
    return QStringLiteral("erro de JSON %1").arg(static_cast<int>(error));
}

QString jsonNotAnObjectText()
{
    return QStringLiteral("o documento não é um objeto JSON");
}

} // namespace core
