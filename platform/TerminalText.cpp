/*
 * Makes text from files and the database fit to print: each character either passes unchanged or
 * is replaced by a backslash escape. shownField cuts a field to 80 characters before escaping it,
 * and quotedField wraps that result in double quotes.
 */
#include "platform/TerminalText.h"

namespace platform {

namespace {

constexpr qsizetype kQuotedLength = 80;

bool invisible(char16_t c)
{
    return c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) || c == 0x2028 || c == 0x2029
           || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x2069)
           || c == 0xFEFF;
}

} // namespace

QString terminalText(const QString &text, LineBreaks breaks)
{
    const bool escape = breaks == LineBreaks::Escape;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // With Keep, line feeds and tabs pass unchanged and backslashes are not doubled. Such
        // output cannot be read back unambiguously. With Escape, line feeds and tabs fall through
        // to the \t and \n branches below.
        if ((code == '\n' || code == '\t') && !escape)
            out += c;
        else if (code == '\\' && escape)
            out += QStringLiteral("\\\\");
        else if (code == '\t')
            out += QStringLiteral("\\t");
        else if (code == '\n')
            out += QStringLiteral("\\n");
        else if (code == '\r')
            out += QStringLiteral("\\r");
        else if (c.category() == QChar::Other_Control)
            out += QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0'));
        else if (invisible(code))
            out += QStringLiteral("\\u{%1}").arg(int(code), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString shownField(const QString &text)
{
    const bool cut = text.size() > kQuotedLength;
    // The cut is judged on the raw text, before escaping. A 100-character field keeps its first 80
    // characters plus "...", and escapes can make the shown part longer than 80.
    return terminalText(text.left(kQuotedLength), LineBreaks::Escape) + (cut ? QStringLiteral("...") : QString());
}

QString quotedField(const QString &text) { return QLatin1Char('"') + shownField(text) + QLatin1Char('"'); }

} // namespace platform
