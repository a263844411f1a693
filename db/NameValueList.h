#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

//! An ordered list of name=value lines, one line per name, names matched without regard to case.
//! Setting an empty value removes the line; booleans are kept as "-1"/"0". The per-column data of
//! table descriptions and option objects lives in such lists.
class TNameValueList {
public:
    int Count() const { return int(lines_.size()); }
    bool IsEmpty() const { return lines_.empty(); }
    const QString &Name(int index) const { return lines_[size_t(index)].Name; }
    const QString &ValueAt(int index) const { return lines_[size_t(index)].Value; }
    //! Position of the name's line, or -1.
    int IndexOfName(const QString &name) const;
    bool Contains(const QString &name) const { return IndexOfName(name) >= 0; }
    //! The value of the name's line, empty when there is none.
    QString Value(const QString &name) const;
    //! Replaces the name's line where it stands or appends one; an empty value removes it.
    void SetValue(const QString &name, const QString &value);
    //! The value read as a boolean ("-1", "1", "true" are true), false when missing.
    bool BoolValue(const QString &name, bool defaultValue = false) const;
    void SetBool(const QString &name, bool value);
    void Remove(const QString &name);
    void Clear();
    //! The names in line order.
    QStringList Names() const;
    //! "name=value" per line.
    QStringList Lines() const;
    //! The lines joined with line breaks, as the trace lines write a list.
    QString Text() const;
    //! Replaces the content by "name=value" lines; a line without "=" has an empty value and is
    //! dropped, a repeated name keeps its last value.
    void SetLines(const QStringList &lines);

    bool operator==(const TNameValueList &other) const;

private:
    struct TLine {
        QString Name;
        QString Value;
    };
    void Reindex();

    std::vector<TLine> lines_;
    //! Lower-case name to line position.
    QHash<QString, int> index_;
};
