// The application object and its two run modes.
#include "app/Ferrymark.h"
#include "db/DBObjectFactory.h"
#include "platform/data/Connection.h"
#include "platform/Error.h"
#include "platform/RttiUtil.h"
#include "platform/ProcessFlags.h"
#include "ui/WindowMode.h"
#include "ui/main/MainForm.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

TEST(App, SingleInstanceAndAccessors)
{
    InitializeModules();
    EXPECT_THROW(TApp::GetInstance(), Error);
    try {
        TDBConvertApp::GetInstance();
    } catch (const Error &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TDBConvertApp not create."));
    }
    TFerrymark *app = TFerrymark::GetInstance();
    EXPECT_EQ(TFerrymark::GetInstance(), app);
    EXPECT_EQ(TConvertApp::GetInstance(), app);
    EXPECT_EQ(app->SourceDBType, QStringLiteral("Access"));
    EXPECT_EQ(app->DestDBType, QStringLiteral("Oracle"));
    EXPECT_TRUE(TProcessFlags::DateTimeAsIsoText);
    EXPECT_TRUE(TRttiUtil::IsRegistered(QStringLiteral("UOracleWriter.TOracleWriter")));
    EXPECT_TRUE(TRttiUtil::IsRegistered(QStringLiteral("UOracleDateFormatParser.TOracleDateFormatParser")));
    ASSERT_NE(TDBObjectFactory::Source(), nullptr);
    EXPECT_EQ(TDBObjectFactory::Source()->GetConnection().ProviderName, QStringLiteral("Access"));
    EXPECT_EQ(TDBObjectFactory::Dest()->GetConnection().ProviderName, QStringLiteral("Oracle"));
    QString dbInfo = QStringLiteral("x");
    app->GetDestDBInfo(dbInfo);
    EXPECT_TRUE(dbInfo.isEmpty()) << "not connected";
    QString info;
    app->GetSystemInfo(info);
    EXPECT_TRUE(info.contains(QStringLiteral("\r\nSystem Language: ")));
    EXPECT_TRUE(info.contains(QStringLiteral("\r\nSystem Decimal Separator: ")));
    TFerrymark::Release();
    EXPECT_EQ(TDBObjectFactory::Source(), nullptr);
    try {
        TApp::GetInstance();
        ADD_FAILURE();
    } catch (const Error &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TApp not create."));
    }
}

TEST(App, WindowModeShowsTheMainWindowUntilItIsClosed)
{
    InitializeModules();
    InstallWindowMode();
    TFerrymark *app = TFerrymark::GetInstance();
    QString title;
    QTimer::singleShot(200, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TMainForm *>(w)) {
                title = form->windowTitle();
                form->close();
            }
    });
    app->RunWindow();
    EXPECT_EQ(title, QStringLiteral("Ferrymark"));
    TFerrymark::Release();
}
