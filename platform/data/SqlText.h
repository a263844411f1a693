#pragma once

#include <QString>
#include <QStringList>

//! The `:name` markers of an SQL text.
struct TParamMarkers {
    //! Each name once, in order of its first marker (compared without regard to case).
    QStringList Names;
    //! The name of every marker in text order, repeats included.
    QStringList Occurrences;
    //! The text with every marker replaced by "?".
    QString PositionalSql;
};

//! Finds `:name` markers outside string literals, quoted identifiers ("…" and […]) and comments.
//! "::" and ":=" are not markers; a name is letters, digits, "_", "$" and "#".
TParamMarkers ParseParamMarkers(const QString &sql);

//! Splits a script into statements: ";" at the end of a statement and a line holding only "/"
//! end it, outside literals and comments. A PL/SQL block (DECLARE, BEGIN, CREATE … FUNCTION,
//! PROCEDURE, PACKAGE, TRIGGER, TYPE BODY) keeps its inner ";" and ends at a "/" line or at the
//! end of the text. Empty statements are dropped; the ";" ending a plain statement is removed.
QStringList SplitStatements(const QString &script);

//! The first word of a statement in lower case, comments and leading "(" skipped.
QString FirstSqlWord(const QString &sql);

//! False for statements that read or change rows only (SELECT without INTO, WITH, INSERT,
//! UPDATE, DELETE, MERGE, COMMIT, ROLLBACK); true for anything else, which may create, alter or
//! drop objects (DDL, PL/SQL blocks, calls, Access's SELECT … INTO).
bool MayChangeCatalogue(const QString &sql);
