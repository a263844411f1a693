#pragma once

//! Enters every kind-specific class in the class registry, in start-up order: the Access and
//! Oracle database classes, the date format parsers, the writers. Safe to call more than once.
void RegisterEngineClasses();
