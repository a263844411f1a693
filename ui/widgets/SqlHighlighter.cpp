#include "ui/widgets/SqlHighlighter.h"

namespace {

const QRegularExpression &Keywords()
{
    static const QRegularExpression re(
        QStringLiteral("\\b(select|from|where|and|or|not|null|is|in|like|between|as|on|join|inner|left|right|full|outer|cross|group|by|"
                       "order|having|union|all|distinct|insert|into|values|update|set|delete|create|drop|alter|table|view|index|"
                       "unique|primary|key|foreign|references|default|constraint|check|begin|end|declare|commit|rollback|merge|"
                       "using|when|then|else|case|exists|top|asc|desc|with|define|pragma|varchar2|nvarchar2|number|date|"
                       "timestamp|clob|blob|char|integer|varchar|dual|sysdate|rownum)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

} // namespace

TSqlHighlighter::TSqlHighlighter(QTextDocument *document) : QSyntaxHighlighter(document)
{
    keyword_.setForeground(QColor(0, 0, 160));
    keyword_.setFontWeight(QFont::Bold);
    string_.setForeground(QColor(160, 0, 0));
    number_.setForeground(QColor(128, 0, 128));
    comment_.setForeground(QColor(0, 128, 0));
    comment_.setFontItalic(true);
    variable_.setForeground(QColor(0, 128, 128));
}

void TSqlHighlighter::highlightBlock(const QString &text)
{
    static const QRegularExpression numbers(QStringLiteral("\\b\\d+(\\.\\d+)?\\b"));
    static const QRegularExpression variables(QStringLiteral("&&?\\w+|:\\w+"));
    for (const QRegularExpression *re : {&Keywords(), &numbers})
        for (auto it = re->globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), re == &numbers ? number_ : keyword_);
        }
    for (auto it = variables.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), variable_);
    }

    // Strings, quoted names and comments last, over anything matched inside them; a block comment may span
    // lines (state 1 = inside one).
    int i = 0;
    if (previousBlockState() == 1) {
        const int end = int(text.indexOf(QLatin1String("*/")));
        const int stop = end < 0 ? int(text.size()) : end + 2;
        setFormat(0, stop, comment_);
        if (end < 0) {
            setCurrentBlockState(1);
            return;
        }
        i = stop;
    }
    setCurrentBlockState(0);
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < text.size() && !(text[j] == QLatin1Char('\'') && (j + 1 >= text.size() || text[j + 1] != QLatin1Char('\''))))
                j += text[j] == QLatin1Char('\'') ? 2 : 1;
            setFormat(i, j - i + 1, string_);
            i = j + 1;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('[')) {
            // A quoted name is a name, whatever words it holds.
            const QChar close = c == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char(']');
            int j = int(text.indexOf(close, i + 1));
            if (j < 0)
                j = int(text.size()) - 1;
            setFormat(i, j - i + 1, QTextCharFormat());
            i = j + 1;
        } else if (c == QLatin1Char('-') && text.mid(i, 2) == QLatin1String("--")) {
            setFormat(i, int(text.size()) - i, comment_);
            return;
        } else if (c == QLatin1Char('/') && text.mid(i, 2) == QLatin1String("/*")) {
            const int end = int(text.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0) {
                setFormat(i, int(text.size()) - i, comment_);
                setCurrentBlockState(1);
                return;
            }
            setFormat(i, end + 2 - i, comment_);
            i = end + 2;
        } else {
            ++i;
        }
    }
}
