#include "platform/core/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using platform::FileWriteStep;
using platform::ScopedFileWriteFailure;
using platform::writeFileAtomically;

namespace {
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QStringList everythingIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
}

// Whole-file writes that leave either the old file or the new one, never a mix or an empty file.
class AtomicFileTest : public QObject {
    Q_OBJECT
private slots:
    void failedStepLeavesTheOldFileWhole_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("error");
        QTest::newRow("no inode for the temporary file") << int(FileWriteStep::Create) << ENOSPC;
        QTest::newRow("disk full while writing") << int(FileWriteStep::Write) << ENOSPC;
        QTest::newRow("I/O error on fsync") << int(FileWriteStep::Sync) << EIO;
        QTest::newRow("quota reported at close") << int(FileWriteStep::Close) << EDQUOT;
        QTest::newRow("read-only at rename") << int(FileWriteStep::Rename) << EROFS;
    }
    void failedStepLeavesTheOldFileWhole()
    {
        QFETCH(int, step);
        QFETCH(int, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.plist"));
        const QByteArray old("<plist><dict><key>Names</key><string>custom</string></dict></plist>");
        QVERIFY(writeFileAtomically(path, old));

        platform::FileWriteResult result;
        {
            ScopedFileWriteFailure failure(FileWriteStep(step), error);
            result = writeFileAtomically(path, QByteArray(20000, 'n'));
        }
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(path) && result.error.contains(QString::fromLocal8Bit(std::strerror(error))),
            qPrintable(result.error));
        QCOMPARE(readFile(path), old);
        QCOMPARE(everythingIn(dir.path()), QStringList { QStringLiteral("settings.plist") });

        // The next write goes through.
        QVERIFY(writeFileAtomically(path, "new"));
        QCOMPARE(readFile(path), QByteArray("new"));
        QCOMPARE(everythingIn(dir.path()), QStringList { QStringLiteral("settings.plist") });
    }

    // Settings kept elsewhere through a link (a dotfiles folder) stay there, with their permissions: the
    // file at the end of the links is replaced (or made), its temporary file lies beside it where a stopped
    // write's copy is found again, and every link stays the link it was. Links in a loop name no file.
    void replacesTheFileALinkPointsToAndKeepsItsMode_data()
    {
        QTest::addColumn<QStringList>("links"); // "<link>=<what it names>" below the folder, made in order
        QTest::addColumn<QString>("path"); // the one written, below the folder
        QTest::addColumn<bool>("exists"); // the file at the end is there before
        QTest::addColumn<bool>("loops");
        const QString settings = QStringLiteral("settings.plist");
        QTest::newRow("a relative link") << QStringList { "settings.plist=dotfiles/quenby.plist" } << settings << true
                                         << false;
        QTest::newRow("an absolute link")
            << QStringList { "settings.plist=/dotfiles/quenby.plist" } << settings << true << false;
        QTest::newRow("a chain of a relative and an absolute link")
            << QStringList { "settings.plist=middle/kept.plist", "middle/kept.plist=/dotfiles/quenby.plist" }
            << settings << true << false;
        QTest::newRow("a link to a file not made yet")
            << QStringList { "settings.plist=dotfiles/quenby.plist" } << settings << false << false;
        QTest::newRow("a chain whose last link names a file not made yet")
            << QStringList { "settings.plist=middle/kept.plist", "middle/kept.plist=../dotfiles/quenby.plist" }
            << settings << false << false;
        // The link lies in a folder reached through a link: its ".." is the real folder's parent.
        QTest::newRow("a relative link in a linked folder")
            << QStringList { "config=/real/config", "config/settings.plist=../../dotfiles/quenby.plist" }
            << QStringLiteral("config/settings.plist") << true << false;
        // A folder that is a link is entered before the ".." after it leaves it: the file is beside where
        // `inner` leads, not beside the link.
        QTest::newRow("a relative link through a linked folder")
            << QStringList { "inner=/dotfiles/inner", "settings.plist=inner/../quenby.plist" } << settings << true
            << false;
        QTest::newRow("links in a loop") << QStringList { "settings.plist=middle/kept.plist",
            "middle/kept.plist=/settings.plist" }
                                         << settings << false << true;
    }
    void replacesTheFileALinkPointsToAndKeepsItsMode()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, path);
        QFETCH(bool, exists);
        QFETCH(bool, loops);
        QTemporaryDir dir;
        for (const char *folder : { "dotfiles/inner", "middle", "real/config" })
            QVERIFY(QDir(dir.path()).mkpath(QLatin1String(folder)));
        const QString real = dir.filePath(QStringLiteral("dotfiles/quenby.plist"));
        if (exists) {
            QVERIFY(writeFileAtomically(real, "old"));
            QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
        }
        QStringList linkPaths;
        for (const QString &link : links) {
            // A target starting with "/" is made absolute within the folder.
            QString target = link.section(u'=', 1);
            if (target.startsWith(u'/'))
                target = dir.path() + target;
            linkPaths << dir.filePath(link.section(u'=', 0, 0));
            QVERIFY(QFile::link(target, linkPaths.back()));
        }
        path = dir.filePath(path);
        // A stopped write's copy lies beside the file the link names, named after it.
        const QString stale = dir.filePath(QStringLiteral("dotfiles/.quenby.plist.quenby-temporary-00000000deadbeef"));
        QVERIFY(writeFileAtomically(stale, "stale"));
        QCOMPARE(platform::temporaryCopies(path), loops ? QStringList() : QStringList { stale });
        QVERIFY(QFile::remove(stale));
        QMap<QString, QString> pointed;
        for (const QString &link : std::as_const(linkPaths))
            pointed[link] = QFile::symLinkTarget(link);

        const platform::FileWriteResult result = writeFileAtomically(path, "new");
        QCOMPARE(result.ok, !loops);
        for (const QString &link : std::as_const(linkPaths)) {
            QVERIFY2(QFileInfo(link).isSymLink(), qPrintable(link));
            QCOMPARE(QFile::symLinkTarget(link), pointed.value(link));
        }
        if (loops) {
            QVERIFY2(result.error.contains(QString::fromLocal8Bit(std::strerror(ELOOP))), qPrintable(result.error));
        } else {
            QCOMPARE(readFile(real), QByteArray("new"));
            if (exists)
                QCOMPARE(QFile::permissions(real),
                    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        }
        QCOMPARE(QDir(dir.filePath(QStringLiteral("dotfiles"))).entryList(QDir::Files | QDir::Hidden | QDir::System),
            loops ? QStringList() : QStringList { QStringLiteral("quenby.plist") });
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("quenby.plist"))));
        QVERIFY(platform::temporaryCopies(path).isEmpty());
    }
};

QTEST_GUILESS_MAIN(AtomicFileTest)
#include "atomicfile_test.moc"
