/*
 * Anchors the QObject base whose signal tells lists to rebuild their records.
 */
#include "languagesource.h"

LanguageSource::LanguageSource(QObject *parent) : QObject(parent) {}

LanguageSource::~LanguageSource() = default;
