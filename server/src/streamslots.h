#pragma once
// Counts the open sync streams, per user and in all. Each stream holds its connection's thread for
// as long as it runs, so one user's clients (or a runaway loop of them) must not take the threads
// every other request needs.

#include <map>
#include <memory>
#include <mutex>
#include <string>

class StreamSlots {
public:
    StreamSlots(int perUser, int total) : m_perUser(perUser), m_total(total) {}

    // A slot for one more stream of the user, given back when the last copy goes; nothing when
    // the user or the server is at its limit.
    std::shared_ptr<void> take(const std::string &userId);

private:
    void give(const std::string &userId);

    const int m_perUser;
    const int m_total;
    int m_open = 0;
    std::map<std::string, int> m_byUser;
    std::mutex m_mutex;
};
