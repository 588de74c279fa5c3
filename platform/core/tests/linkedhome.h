#pragma once
// What the tests of settings reached through links share.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

// A home folder where settings are kept with the user's dotfiles: folders "settings", "dotfiles/inner" and
// "middle", and links made from "<link>=<what it names>" below it (a target starting with "/" is made absolute
// within the home folder).
class LinkedHome {
public:
    QString filePath(const QString &name) const { return m_home.filePath(name); }

    bool make(const QStringList &links)
    {
        for (const char *folder : { "settings", "dotfiles/inner", "middle" }) {
            if (!QDir(m_home.path()).mkpath(QLatin1String(folder)))
                return false;
        }
        for (const QString &link : links) {
            QString target = link.section(u'=', 1);
            if (target.startsWith(u'/'))
                target = m_home.path() + target;
            const QString at = m_home.filePath(link.section(u'=', 0, 0));
            if (!QFile::link(target, at))
                return false;
            m_pointed[at] = QFile::symLinkTarget(at);
        }
        return true;
    }

    // The first link that is no longer the link it was made as; empty while every one is.
    QString changedLink() const
    {
        for (auto it = m_pointed.cbegin(); it != m_pointed.cend(); ++it) {
            if (!QFileInfo(it.key()).isSymLink() || QFile::symLinkTarget(it.key()) != it.value())
                return it.key();
        }
        return {};
    }
    QStringList links() const { return m_pointed.keys(); }

private:
    QTemporaryDir m_home;
    QMap<QString, QString> m_pointed;
};

// Every name in a folder, hidden ones included, sorted: what a user listing it (or a version control
// system) would see there.
inline QStringList everythingIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
