#pragma once

#include "engine/FileWriter.h"

#include <QSet>

//! Delimited text: every value quoted (quotes doubled, line breaks flattened) by default.
class TTxtWriter : public TFlatFileWriter {
public:
    void BeforeWork() override;
    void BeginRow() override { LineText.clear(); }
    void SetValue(int column, const QString &text) override;
    void Write() override { WriteText(LineText + QStringLiteral("\r\n")); }

    void SetDelimiter(const QString &delimiter) { Delimiter = delimiter; }
    void SetQuote(QChar quote) { Quote = QString(quote); }
    void SetWriteHeader(bool flag) { WriteHeader = flag; }
    void SetSourceFieldNames(const QStringList &names) { SourceFieldNames = names; }

    QString Delimiter = QStringLiteral(",");
    QString Quote = QStringLiteral("\"");
    bool WriteHeader = false;
    bool TrailingDelimiter = false;
    bool QuoteAll = true;
    bool ReplaceLineBreaks = true;
    //! Source columns of a number type, written unquoted when QuoteAll is off.
    QSet<QString> NumberColumns;
};
