#pragma once
// A QObject per thread to post work to that thread's event loop, for code
// (awaiters, locks) that must resume on the thread it started on.

#include <QObject>

#include <functional>

QObject *threadContext();
// Runs fn on the calling thread's event loop, after what is queued now.
void postToThisThread(std::function<void()> fn);
