#pragma once

#include <QString>
#include <memory>

class TConvertSession;
class TConvertTypeOptions;
class TDestSetOptions;
class TItemMapOptions;
class TSourceSetOptions;

//! How a convert type is kept in files: its recent-files key, dialog filter, extension, section.
struct TSessionFileSetting {
    QString MruKey;
    QString FileFilter;
    //! Without the dot ("uld").
    QString FileExt;
    QString SectionName;
};

//! Creates sessions and their option models by convert type. The product installs its own
//! factory at start-up; sessions ask the installed one.
class TSessionObjectFactory {
public:
    virtual ~TSessionObjectFactory() = default;

    virtual std::unique_ptr<TSourceSetOptions> NewSourceSetOptions(const TConvertTypeOptions &type) = 0;
    virtual std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions &type) = 0;
    virtual std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions &type) = 0;
    //! The file setting registered for a convert type; an empty setting when none is.
    virtual TSessionFileSetting GetFileSetting(const QString &convertType) const = 0;
    //! The convert type registered for a file extension (with or without the dot); empty when none.
    virtual QString ConvertTypeOfExtension(const QString &extension) const = 0;

    //! A new session of the type, with its file setting applied.
    std::unique_ptr<TConvertSession> NewSession(std::unique_ptr<TConvertTypeOptions> type);
    //! A session loaded from a file, typed by its content or else by its extension.
    std::unique_ptr<TConvertSession> LoadSession(const QString &fileName);

    //! The process-wide factory (none before the application installs it).
    static TSessionObjectFactory *Current();
    static void SetCurrent(TSessionObjectFactory *factory);
};
