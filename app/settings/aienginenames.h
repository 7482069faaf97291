#pragma once
// The names of the six built-in AI services, in table order, and the
// normalising of the user's stored choice against them. The full service
// table (labels, addresses, app links) builds on these names.

#include <QStringList>

// "ChatGPT", "Gemini", "Perplexity", "Claude", "Grok", "Copilot".
const QStringList &aiEngineNames();

// The services offered when the user never chose.
const QStringList &defaultAiEngineNames();

// Keeps, in the given order, each name of a built-in service (compared
// exactly) and drops every later repeat.
QStringList normalizeAiEngineNames(const QStringList &names);
