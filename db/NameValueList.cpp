#include "db/NameValueList.h"

#include "platform/TextUtil.h"

int TNameValueList::IndexOfName(const QString &name) const
{
    return index_.value(name.toLower(), -1);
}

QString TNameValueList::Value(const QString &name) const
{
    const int at = IndexOfName(name);
    return at < 0 ? QString() : lines_[size_t(at)].Value;
}

void TNameValueList::SetValue(const QString &name, const QString &value)
{
    const int at = IndexOfName(name);
    if (value.isEmpty()) {
        if (at >= 0) {
            lines_.erase(lines_.begin() + at);
            Reindex();
        }
        return;
    }
    if (at >= 0) {
        lines_[size_t(at)].Value = value;
        return;
    }
    index_.insert(name.toLower(), int(lines_.size()));
    lines_.push_back({name, value});
}

bool TNameValueList::BoolValue(const QString &name, bool defaultValue) const
{
    return TextToBool(Value(name), defaultValue);
}

void TNameValueList::SetBool(const QString &name, bool value)
{
    SetValue(name, BoolToText(value));
}

void TNameValueList::Remove(const QString &name)
{
    SetValue(name, QString());
}

void TNameValueList::Clear()
{
    lines_.clear();
    index_.clear();
}

QStringList TNameValueList::Names() const
{
    QStringList names;
    names.reserve(Count());
    for (const TLine &line : lines_)
        names << line.Name;
    return names;
}

QStringList TNameValueList::Lines() const
{
    QStringList lines;
    lines.reserve(Count());
    for (const TLine &line : lines_)
        lines << line.Name + QLatin1Char('=') + line.Value;
    return lines;
}

QString TNameValueList::Text() const
{
    return Lines().join(QStringLiteral("\r\n"));
}

void TNameValueList::SetLines(const QStringList &lines)
{
    Clear();
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            SetValue(line.left(eq), line.mid(eq + 1));
    }
}

bool TNameValueList::operator==(const TNameValueList &other) const
{
    if (lines_.size() != other.lines_.size())
        return false;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].Name != other.lines_[i].Name || lines_[i].Value != other.lines_[i].Value)
            return false;
    return true;
}

void TNameValueList::Reindex()
{
    index_.clear();
    for (size_t i = 0; i < lines_.size(); ++i)
        index_.insert(lines_[i].Name.toLower(), int(i));
}
