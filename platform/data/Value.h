#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>

//! What a value holds; one kind per way a provider can deliver or accept it exactly.
enum class TValueKind : std::uint8_t {
    Null,
    Integer,  //!< whole number in Int
    Boolean,  //!< Int is 0 or 1
    Float,    //!< Float, a double
    Single,   //!< Float holds a value read from a 4-byte float; its text is the shortest that reads back as that float
    Currency, //!< Int is the amount in ten-thousandths
    Decimal,  //!< Text holds exact decimal digits ("-123.4500")
    DateTime, //!< Stamp
    Text,     //!< Text
    Bytes,    //!< Bytes
    Guid,     //!< Text holds "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
};

//! A calendar time to the nanosecond, without a time zone.
struct TTimeStamp {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    std::uint32_t Nanosecond = 0;

    QDateTime ToDateTime() const;
    static TTimeStamp FromDateTime(const QDateTime &value);
};

//! One value of a field or parameter, with its exact form kept (no text round trip).
class TValue {
public:
    TValueKind Kind() const { return kind_; }
    bool IsNull() const { return kind_ == TValueKind::Null; }

    void SetNull() { kind_ = TValueKind::Null; }
    void SetInteger(qint64 value) { kind_ = TValueKind::Integer; int_ = value; }
    void SetBoolean(bool value) { kind_ = TValueKind::Boolean; int_ = value ? 1 : 0; }
    void SetFloat(double value) { kind_ = TValueKind::Float; float_ = value; }
    void SetSingle(float value) { kind_ = TValueKind::Single; float_ = value; }
    void SetCurrency(qint64 tenThousandths) { kind_ = TValueKind::Currency; int_ = tenThousandths; }
    void SetDecimal(QString digits) { kind_ = TValueKind::Decimal; text_ = std::move(digits); }
    void SetDateTime(const TTimeStamp &value) { kind_ = TValueKind::DateTime; stamp_ = value; }
    void SetText(QString value) { kind_ = TValueKind::Text; text_ = std::move(value); }
    void SetBytes(QByteArray value) { kind_ = TValueKind::Bytes; bytes_ = std::move(value); }
    void SetGuid(QString value) { kind_ = TValueKind::Guid; text_ = std::move(value); }

    //! The text form: numbers with "." and no grouping, booleans "True"/"False", date-times
    //! "yyyy-mm-dd hh:nn:ss" (with the fraction when there is one), bytes as upper-case hex.
    QString AsString() const;
    //! Whole-number form; text is parsed, fractions are rounded; fails on text that is no number.
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    TTimeStamp AsTimeStamp() const;
    //! Bytes as they are, text as UTF-8.
    QByteArray AsBytes() const;

    //! Raw members for providers that bind or decode without conversion.
    qint64 RawInt() const { return int_; }
    double RawFloat() const { return float_; }
    const QString &RawText() const { return text_; }
    const QByteArray &RawBytes() const { return bytes_; }
    const TTimeStamp &RawStamp() const { return stamp_; }

private:
    TValueKind kind_ = TValueKind::Null;
    qint64 int_ = 0;
    double float_ = 0;
    QString text_;
    QByteArray bytes_;
    TTimeStamp stamp_;
};

//! Shortest decimal text that reads back as the same double ("0.1", "1e+300").
QString DoubleToText(double value);
//! Shortest decimal text that reads back as the same float.
QString SingleToText(float value);
//! Ten-thousandths as exact text with four decimals ("-12.5000").
QString CurrencyToText(qint64 tenThousandths);
//! Upper-case hexadecimal digits of the bytes, no separators.
QString BytesToHex(const QByteArray &bytes);
