#pragma once
// "Map Fields" of one table of a Tables To Tables session: its field map in a dialog of its own.

#include <QString>
#include <memory>

class QWidget;
class TDestOptions;
class TFieldMapUIPackage;
class TMapFieldsDlg;
class TNameValueList;
class TSourceOptions;
class TTableFieldMapController;

class TFieldsMapper {
public:
    TFieldsMapper(TSourceOptions *source, TDestOptions *dest, TNameValueList *fieldsMaps, QWidget *parent);
    ~TFieldsMapper();

    //! Fills the grid for the source table the options point at: its stored map, or an
    //! automatic one.
    void Prepare(const QString &sourceTable);
    //! Prepares the map and shows the dialog; on "OK" the grid's map is stored. True for "OK".
    bool Edit(const QString &sourceTable);
    //! The grid as a fields map text (TFieldsMapStringTranslator); each column keeps the flag of
    //! its stored map, which the grid does not show.
    QString GetMapText() const;
    //! Shows a stored map text in the grid.
    void SetMapText(const QString &text);

    std::unique_ptr<TMapFieldsDlg> Dialog;
    std::unique_ptr<TFieldMapUIPackage> Package;
    std::unique_ptr<TTableFieldMapController> Controller;
    TSourceOptions *SourceOptions;
    TDestOptions *DestOptions;
    //! Source table = map text (the item map's, borrowed).
    TNameValueList *FieldsMaps;
    QString SourceTable;
};
