#pragma once

#include "parsing/DateFormatDetector.h"
#include "parsing/DateLocaleTranslator.h"
#include "platform/RttiUtil.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

//! What kind of date column a mask is meant for, as far as its database form depends on it.
enum class TDateColumnType : std::uint8_t { Other, Timestamp, TimestampOffset };

//! Sample rows as the source options gather them: each row a list of column texts.
using TSampleRows = QList<QStringList>;

//! Knows the date mask language, turns a column's format into the destination's form and
//! makes each value's text ready for it. The generic parser serves descriptions without a
//! kind; the kinds derive from it and are created by name.
class TDateFormatParser : public TObject {
public:
    TDateFormatParser();
    ~TDateFormatParser() override;

    //! The parser of a (normalised) kind from the class registry; the generic one for an empty kind.
    static std::unique_ptr<TDateFormatParser> CreateForKind(const QString &kind);

    //! The value made ready for the column's database form; an empty text comes back unchanged.
    QString ConvertValue(const QString &text, const QString &format);
    //! The date and time the text stands for under the format; fails when it does not fit.
    QDateTime ParseDateTime(const QString &text, const QString &format);
    //! The database form of a column's format (a mask, or an expression around "ParamName").
    virtual QString GetDBFormat(const QString &format, TDateColumnType columnType);
    //! How a format is shown and saved.
    virtual QString DisplayForm(const QString &format) const;
    //! The display form of "yyyy-mm-dd hh24:mi:ss".
    QString DefaultFormat() const;
    //! "Auto Detect" followed by the display form of every known format, in detection order.
    const QStringList &FormatChoices() const { return formatChoices_; }
    //! Forgets which formats were found to carry local designators or month names.
    void ClearCaches();

    //! The raw format name of a text, or "Cannot Detect".
    QString Detect(const QString &text);
    //! Detect, after clearing the per-run caches.
    QString DetectFormat(const QString &text);
    //! The display form of the detected format, or the default format when nothing fits.
    virtual QString DetectOrDefault(const QString &text);
    //! The display form of the last usable sample's format, or the default format.
    QString DetectFromSamples(const TSampleRows &rows, int column);
    //! The raw format name of the last non-empty sample, or "CANNOT DETECT".
    QString DetectLastSample(const TSampleRows &rows, int column);

    //! The format whose display form is the given text (any case), or the text itself.
    QString FormatName(const QString &format) const;

    //! "Auto Detect": the format is decided from sample rows before the run.
    static const QString &AutoDetect();
    //! "detect per record": the format is decided for every value.
    static const QString &DetectPerRecord();

protected:
    struct TDeferBuild {};
    //! For kinds: they call Build themselves once their own overrides are in place.
    explicit TDateFormatParser(TDeferBuild);
    //! Fills the display forms, the kind's direct formats and the choices.
    void Build();

    //! Sets DirectFormats.
    virtual void InitKind() {}
    //! Rewrites Value for a format in DirectFormats.
    virtual void ConvertDirect() {}
    //! The kind's last touches on Value.
    virtual void PostProcess() {}

    //! Spreadsheet serial numbers.
    enum class TSerialKind : std::uint8_t { None, Date, DateTime, Time };

    //! What is known about the format of the current value, worked out once per format.
    struct TSourceInfo {
        //! Position in the detector's table, or -1.
        int Index = -1;
        //! The kind converts values of this format itself.
        bool Direct = false;
        //! Which spreadsheet serial the format reads, if any.
        TSerialKind Serial = TSerialKind::None;
        //! The format name holds "AM".
        bool HasAmPm = false;
        //! The format name holds "MON" (any case).
        bool HasMonth = false;
        //! The format name holds "ISODate".
        bool IsIsoDate = false;
    };

    //! A date and time taken apart; defaults are 1 January 1900, midnight.
    struct TDateParts {
        int Year = 1900, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
        bool HasTime = false;
    };
    //! Takes a text apart by the groups of a known format's pattern; false when it does not fit.
    bool SplitByPattern(QStringView text, int index, TDateParts &parts);

    //! Formats the kind converts itself.
    QStringList DirectFormats;
    //! Formats found to carry local AM/PM designators during this run.
    QSet<QString> AmPmFormats;
    //! Formats found to carry local month names during this run.
    QSet<QString> MonthFormats;
    //! The column format of the last conversion.
    QString UserFormat;
    //! The format name the last value was converted by.
    QString SourceFormat;
    //! The value being converted.
    QString Value;
    //! What is known about SourceFormat.
    TSourceInfo Source;
    //! Names the layout of values of "detect per record" columns and of samples.
    std::unique_ptr<TDateFormatDetector> Detector;
    //! The user's month names and designators, read when the parser is made.
    std::unique_ptr<TDateLocaleTranslator> Translator;

private:
    //! Works out SourceFormat and Source for a column format and (per record) the value.
    void Resolve(const QString &format, QStringView text);
    //! What is known about a format name, with its position in the detector's table.
    TSourceInfo InfoFor(const QString &sourceFormat, int index) const;
    //! Writes a spreadsheet serial Value as a date, a date and time, or a time.
    void ConvertSerial();

    //! Lower-cased display form or format name to the position in the detector's table.
    QHash<QString, int> displayFormats_;
    //! The source information of every table format, for per-record detection.
    std::vector<TSourceInfo> tableInfo_;
    //! "Auto Detect" and the display forms, for the field-map page.
    QStringList formatChoices_;
    //! The column format the resolution below belongs to.
    QString resolvedFor_;
    //! Whether the fields below belong to resolvedFor_.
    bool resolvedValid_ = false;
    //! The column format is "detect per record".
    bool perRecord_ = false;
    //! SourceFormat of a column whose format is fixed.
    QString resolvedSource_;
    //! Source of a column whose format is fixed.
    TSourceInfo resolvedInfo_;
    //! The groups of the last ParseDateTime match.
    TRegexMatch match_;
};
