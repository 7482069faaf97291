#pragma once
// The offer to bring another account's local data into the signed-in one:
// the "Import local data?" dialog, once the first-run pages are done, and
// the user's answer carried out. Dismissing the dialog changes nothing; the
// question comes back at the next start or the next detection.

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

class ServiceContainer;

enum class ImportLocalDataChoice { import, discard };

// Asks and carries out the answer; returns at once while an offer is shown.
QCoro::Task<void> offerLocalDataMerge(ServiceContainer &container);
// Makes the offer now when local data is pending, and whenever the sync
// service reports new pending data from here on.
void watchPendingLocalImport(ServiceContainer &container);
