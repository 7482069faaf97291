#pragma once
// SIGTERM, SIGINT and SIGHUP end the event loop as a quit from outside does:
// when the session ends at logout (or Ctrl+C in a terminal) sync stops and the
// library closes whole, instead of the process dying where it stands. A
// second signal while the app is ending ends it at once, as without this.
//
// Logs to "Runner".

class QObject;

// Installs the handlers; the loop's quit runs in the thread of context.
void quitOnTerminationSignals(QObject *context);
