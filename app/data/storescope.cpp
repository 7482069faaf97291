/*
 * Holds just the constructor and destructor of an abstract interface.
 */
#include "storescope.h"

StoreScope::StoreScope(QObject *parent) : QObject(parent) {}

StoreScope::~StoreScope() = default;
