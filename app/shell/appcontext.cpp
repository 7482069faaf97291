/*
 * Keeps one process-wide pointer to the service container without owning it: nothing here deletes
 * it, and setting null clears it.
 */
#include "appcontext.h"

#include "shell/servicecontainer.h"

namespace {
ServiceContainer *g_container = nullptr;
}

void AppContext::setContainer(ServiceContainer *container) { g_container = container; }

ServiceContainer &AppContext::container()
{
    if (!g_container)
        throw ProviderError(QStringLiteral("The service container is not set up"));
    return *g_container;
}

bool AppContext::hasContainer() { return g_container != nullptr; }
