#pragma once
// Where the QML singletons find the service container that start-up built.
// Set once before the app root loads; tests set their own.

class ServiceContainer;

class AppContext {
public:
    static void setContainer(ServiceContainer *container);
    // The container; throws ProviderError when start-up has not set one.
    static ServiceContainer &container();
    static bool hasContainer();
};
