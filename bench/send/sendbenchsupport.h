/*
 * Puts the app's root in a window for programs that drive the send page. The harness hands its own
 * prompt list to PromptSendModel and overrides two services before it shows the root. A program
 * then adds prompts, pushes the page and finds it with findNamed.
 */
#pragma once
// Shared by the send page's benchmark and screenshot harness: an in-memory
// library and an app root over in-memory preferences.

#include "prompt/send/promptsendmodel.h"
#include "core/preferencesservice.h"
#include "root/appmain.h"
#include "shell/providers.h"
#include "shell/servicecontainer.h"

#include <QQuickItem>
#include <QQuickView>

class MemoryLibrary final : public send::SendPageLibrary {
public:
    QList<model::PromptEntry> list;
    QList<model::PromptCategory> cats{ { "c1", "c1", "Writing", 0xFF3F51B5, 983627, std::nullopt } };
    QList<model::PromptEntry> prompts() const override { return list; }
    QList<model::PromptCategory> categories() const override { return cats; }
    void moveToTrash(const QString &) override {}
    void add(const QString &id, const QString &title, const QString &body)
    {
        list << model::PromptEntry{ id, id, title, body, "c1", DateTime::nowUtc(), std::nullopt };
    }
};

inline QObject *findNamed(QObject *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    // Visual children are searched as well, since an item's visual parent need not be its QObject
    // parent and children() alone could miss it.
    if (auto *item = qobject_cast<QQuickItem *>(root))
        for (QQuickItem *child : item->childItems())
            if (QObject *found = findNamed(child, name))
                return found;
    for (QObject *child : root->children())
        if (QObject *found = findNamed(child, name))
            return found;
    return nullptr;
}

struct SendHarness {
    // Declared first and so destroyed last: the view and the container go while the library still
    // exists.
    MemoryLibrary library;
    ServiceContainer container;
    QQuickView view;

    SendHarness(int width, int height)
    {
        container.override(persistenceProvider, std::make_shared<PreferencesService>(QString()));
        container.override(accentColorProvider, std::make_shared<QColor>(QColor(0x00, 0x97, 0xA7)));
        PromptSendModel::setLibraryOverride(&library);
        showAppRoot(view, container);
        view.resize(width, height);
    }
    // Runs before the members are destroyed, so the model's pointer is cleared while the library
    // is still alive.
    ~SendHarness() { PromptSendModel::setLibraryOverride(nullptr); }
};
