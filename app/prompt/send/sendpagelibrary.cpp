/*
 * Finds single prompts and categories by id and backs the library interface with the app's two
 * list providers. Reads go straight to the providers' current state, and either provider's
 * stateChanged is passed on as changed. Trashing runs as a detached coroutine that handles its own
 * errors, because the caller does not wait for it.
 */
#include "prompt/send/sendpagelibrary.h"

#include "core/coro.h"
#include "core/log.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "shell/providers.h"

#include <QPointer>

namespace send {

std::optional<model::PromptEntry> SendPageLibrary::prompt(const QString &id) const
{
    // A linear search over the list as it is now; the result is a copy, so later changes to the
    // list do not reach it.
    for (const model::PromptEntry &p : prompts())
        if (p.id == id)
            return p;
    return std::nullopt;
}

std::optional<model::PromptCategory> SendPageLibrary::category(const QString &id) const
{
    for (const model::PromptCategory &c : categories())
        if (c.id == id)
            return c;
    return std::nullopt;
}

namespace {

// Both arguments are taken by value because the coroutine can outlive the call; the QPointer lets
// it end quietly if the provider is already gone.
QCoro::Task<void> trashPrompt(QPointer<PromptsProvider> prompts, QString id)
{
    try {
        if (!prompts)
            co_return;
        auto task = prompts->setPromptsDeletedAt(
            [id](const model::PromptEntry &p) { return p.id == id; }, DateTime::nowUtc());
        co_await std::move(task);
    } catch (const std::exception &error) {
        logging::logger(QStringLiteral("PromptSendPage"))
            .warning(QStringLiteral("Could not move the prompt to the trash: %1").arg(QString::fromUtf8(error.what())));
    }
}

class ProviderLibrary final : public SendPageLibrary {
public:
    ProviderLibrary(std::shared_ptr<PromptsProvider> prompts, std::shared_ptr<CategoriesProvider> categories)
        : m_prompts(std::move(prompts))
        , m_categories(std::move(categories))
    {
        // Connects through the members, since the parameters were moved from above.
        connect(m_prompts.get(), &PromptsProvider::stateChanged, this, &SendPageLibrary::changed);
        connect(m_categories.get(), &CategoriesProvider::stateChanged, this, &SendPageLibrary::changed);
    }
    QList<model::PromptEntry> prompts() const override { return m_prompts->state().prompts; }
    QList<model::PromptCategory> categories() const override { return m_categories->state().categories; }
    void moveToTrash(const QString &promptId) override
    {
        detachTask(QStringLiteral("SendPage.moveToTrash"), trashPrompt(m_prompts.get(), promptId));
    }

private:
    std::shared_ptr<PromptsProvider> m_prompts;
    std::shared_ptr<CategoriesProvider> m_categories;
};

} // namespace

std::unique_ptr<SendPageLibrary> providerLibrary(ServiceContainer &container)
{
    return std::make_unique<ProviderLibrary>(container.read(promptsProvider), container.read(categoriesProvider));
}

} // namespace send
