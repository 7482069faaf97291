#pragma once
// What the send page needs of the library: the current prompt and category
// lists, a signal when either changes, and moving a prompt to the trash.
// The app's form reads the two list providers; tests give their own.

#include "data/records.h"

#include <QList>
#include <QObject>

class ServiceContainer;

namespace send {

class SendPageLibrary : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QList<model::PromptEntry> prompts() const = 0;
    virtual QList<model::PromptCategory> categories() const = 0;
    // Not awaited: the page has closed by then.
    virtual void moveToTrash(const QString &promptId) = 0;

    std::optional<model::PromptEntry> prompt(const QString &id) const;
    std::optional<model::PromptCategory> category(const QString &id) const;

signals:
    void changed();
};

// Over the container's prompt and category providers.
std::unique_ptr<SendPageLibrary> providerLibrary(ServiceContainer &container);

} // namespace send
