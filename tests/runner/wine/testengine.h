#pragma once
// A stand-in for the UI engine in the Wine tests. It hosts an empty child
// view, plays the app's side of the window channel (calls methods, reads the
// replies, receives `edgeTrigger`), records the links handed to it and the
// window "show" events, and counts its plug-in registrations. With a log
// path it also appends what it sees to that file, one line per event, for a
// test in another process; there the link "bwtest:terminate" makes it quit
// the way the app does, through `terminateApp`. With a failure path it plays
// an app whose start-up fails over that library file: soon after the runner
// set its handler, from a turn of the message loop, it reports the failure.

#include "engine.h"

#include "common/methodcall.h"

#include <optional>
#include <string>
#include <vector>

struct TestEngineOptions {
    bool createView = true;
    // Where to append the events, for a test in another process; none when empty.
    std::wstring logPath;
    // The library file of a start-up that fails; none when empty.
    std::wstring failurePath;
};

class TestEngine final : public runner::Engine, public runner::BinaryMessenger {
public:
    using Options = TestEngineOptions;

    TestEngine(const runner::EngineProject &project, int width, int height, Options options);
    ~TestEngine() override;

    // The live engine created last, if any.
    static TestEngine *current();
    static runner::EngineFactory factory(Options options = {});

    HWND viewWindow() const override { return m_view; }
    runner::BinaryMessenger &messenger() override { return *this; }
    void registerPlugins() override { ++m_pluginRegistrations; }
    std::optional<LRESULT> handleTopLevelWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void reloadSystemFonts() override {}
    void handleIncomingLink(const std::string &link) override;
    void setStartupFailureHandler(runner::StartupFailureHandler handler) override;

    void setMessageHandler(const std::string &channel, MessageHandler handler) override;
    void send(const std::string &channel, const Bytes &message) override;

    // Calls a method on the window channel as the app does; empty when no reply came.
    std::optional<runner::MethodReply> callWindowMethod(const std::string &method,
                                                        const runner::ChannelValue &arguments = {});
    // Delivers raw bytes on the window channel; returns the raw reply.
    std::optional<Bytes> sendRaw(const Bytes &message);

    const runner::EngineProject &project() const { return m_project; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int pluginRegistrations() const { return m_pluginRegistrations; }
    int showEvents() const { return m_showEvents; }
    const std::vector<std::string> &links() const { return m_links; }
    const std::vector<runner::MethodCall> &appCalls() const { return m_appCalls; }

    // The report a failing start-up over this path gives.
    static runner::StartupFailureReport failureReport(const std::wstring &path);

private:
    void log(const std::string &line) const;
    static void CALLBACK reportFailure(HWND, UINT, UINT_PTR timer, DWORD);

    runner::EngineProject m_project;
    int m_width;
    int m_height;
    Options m_options;
    HWND m_view = nullptr;
    MessageHandler m_windowChannelHandler;
    runner::StartupFailureHandler m_startupFailureHandler;
    int m_pluginRegistrations = 0;
    int m_showEvents = 0;
    std::vector<std::string> m_links;
    std::vector<runner::MethodCall> m_appCalls;
};
