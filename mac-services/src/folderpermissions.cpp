/*
 * Keeps security-scoped bookmarks of folders the user granted, stored in user defaults: each
 * bookmark under its folder path as key, and the list of those keys under kBookmarksKey.
 * Construction regains every listed bookmark. add() and remove() keep three in-memory records in
 * step with the defaults: m_storedUrls (folders accessed now), m_keys (keys regained or added in
 * this run) and m_storedKeys (every listed key, regained or not). requestAccess() shows an open
 * panel and adds the chosen folder.
 */
#include "olvane/folderpermissions.h"

#include "fileurl_p.h"
#include "olvane/directory.h"
#include "olvane/olvane.h"

#include <platform/core/bundle.h>
#include <platform/core/userdefaults.h>
#include <platform/ui/openpanel.h>

#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace olvane {

FolderPermissions::FolderPermissions(platform::UserDefaults &userDefaults)
    : m_userDefaults(&userDefaults)
{
    restoreAll();
}

FolderPermissions::FolderPermissions(
    platform::UserDefaults &userDefaults, unsigned creationOptions, unsigned resolutionOptions)
    : m_userDefaults(&userDefaults)
    , m_creationOptions(creationOptions)
    , m_resolutionOptions(resolutionOptions)
{
    restoreAll();
}

void FolderPermissions::restoreAll()
{
    // When nothing is stored under the list key, all three records stay empty.
    const std::optional<platform::Value::Array> stored = m_userDefaults->array(kBookmarksKey);
    if (!stored)
        return;
    QStringList keys;
    bool onlyTexts = true;
    for (const platform::Value &element : *stored) {
        if (const std::optional<QString> key = element.toString())
            keys << *key;
        else
            onlyTexts = false;
    }
    // Entries that are not regained now stay stored: their folders may come back in a later run.
    m_storedKeys = keys;
    if (!onlyTexts)
        return; // a list holding anything but texts is not ours to read
    for (const QString &key : std::as_const(keys)) {
        // Keys listed without data are skipped, but they remain in m_storedKeys, so removeAll()
        // still clears them.
        if (const std::optional<QByteArray> data = m_userDefaults->data(key))
            restoreBookmark(key, *data);
    }
}

void FolderPermissions::restoreBookmark(const QString &key, const QByteArray &data)
{
    QString error;
    const std::optional<platform::ResolvedBookmark> resolved
        = platform::Bookmark::resolve(data, m_resolutionOptions, &error);
    if (!resolved) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return;
    }
    // A stale bookmark is neither accessed nor recorded, and its entry is left as stored.
    if (resolved->isStale || !platform::Bookmark::startAccessingSecurityScopedResource(resolved->url))
        return;
    m_storedUrls.insert(resolved->url);
    m_keys.append(key);
}

void FolderPermissions::add(const QUrl &url)
{
    // If creating the bookmark or gaining access fails, nothing changes. On success the path
    // becomes the defaults key, so adding the same folder twice appends it twice to m_keys,
    // m_storedKeys and the stored list.
    const std::optional<QByteArray> data = platform::Bookmark::create(url, m_creationOptions);
    if (!data || !platform::Bookmark::startAccessingSecurityScopedResource(url))
        return;
    const QString path = fileurl::path(url);
    m_storedUrls.insert(url);
    m_userDefaults->set(path, platform::Value(*data));
    m_keys.append(path);
    m_storedKeys.append(path);
    storeKey(path, true);
}

void FolderPermissions::remove(const QString &path)
{
    m_userDefaults->remove(path);
    // Only the first URL whose path matches is erased, while removeAll on the key lists drops
    // every duplicate.
    const auto found = std::find_if(
        m_storedUrls.begin(), m_storedUrls.end(), [&](const QUrl &url) { return fileurl::path(url) == path; });
    if (found != m_storedUrls.end())
        m_storedUrls.erase(found);
    m_keys.removeAll(path);
    m_storedKeys.removeAll(path);
    storeKey(path, false);
}

void FolderPermissions::remove(const QUrl &url)
{
    // The exact URL goes first, because the path-based removal erases only one matching URL.
    m_storedUrls.remove(url);
    remove(fileurl::path(url));
}

void FolderPermissions::requestUserFolderAccess(platform::ui::Window *window, Completion completion)
{
    requestAccess(window, Directory::url(Directory::user), std::move(completion));
}

void FolderPermissions::requestAccess(platform::ui::Window *window, const QUrl &directory, Completion completion)
{
    auto *panel = new platform::ui::OpenPanel;
    panel->setDirectoryUrl(directory);
    panel->setAllowsMultipleSelection(false);
    panel->setCanChooseDirectories(true);
    panel->setCanCreateDirectories(false);
    panel->setCanChooseFiles(false);
    panel->setPrompt(platform::Bundle::module(kBundleName).localizedString(QStringLiteral("ALLOW")));
    // The weak_ptr to m_alive shows whether this object still exists when the sheet closes; `this`
    // is used only after that check.
    panel->beginSheetModalForWindow(window,
        [this, alive = std::weak_ptr<bool>(m_alive), panel, completion = std::move(completion)](
            platform::ui::ModalResponse response) {
            // Deferred deletion keeps the panel valid for the url() read just below.
            panel->deleteLater();
            const QUrl chosen = panel->url();
            if (response == platform::ui::ModalResponse::ok && !chosen.isEmpty()) {
                // The store may have been released while the panel was up; the choice is still reported.
                if (!alive.expired())
                    add(chosen);
                if (completion)
                    completion(chosen);
            } else if (completion) {
                completion(std::nullopt);
            }
        });
}

bool FolderPermissions::contains(const QUrl &url) const { return m_storedUrls.contains(url); }

bool FolderPermissions::containsAll(const QList<QUrl> &urls) const
{
    return std::all_of(urls.begin(), urls.end(), [&](const QUrl &url) { return m_storedUrls.contains(url); });
}

void FolderPermissions::removeAll()
{
    // Also the stored entries that were not regained in this run.
    QStringList keys = m_storedKeys;
    // Iterates over a copy, because remove() edits m_keys and m_storedKeys. Example: stored [A,
    // B], only A regained, C added: m_storedKeys is [A, B, C], m_keys is [A, C], and the merge
    // gives [A, B, C], each removed once.
    for (const QString &key : std::as_const(m_keys)) {
        if (!keys.contains(key))
            keys.append(key);
    }
    for (const QString &key : std::as_const(keys))
        remove(key);
}

void FolderPermissions::storeKey(const QString &key, bool add)
{
    // Edited on the list the file holds when it is written, so a folder another program added meanwhile stays.
    // Anything in it but a text goes: a list holding one is not read at start, so it would hide every grant.
    m_userDefaults->update(kBookmarksKey, [key, add](const std::optional<platform::Value> &stored) {
        // A stored value that is not an array counts as an empty list.
        platform::Value::Array array;
        if (const auto *list = stored ? stored->toArray() : nullptr)
            std::copy_if(list->begin(), list->end(), std::back_inserter(array),
                [](const platform::Value &element) { return element.isString(); });
        if (add)
            array.emplace_back(key);
        else
            std::erase(array, platform::Value(key));
        return std::optional<platform::Value>(platform::Value(std::move(array)));
    });
}

} // namespace olvane
