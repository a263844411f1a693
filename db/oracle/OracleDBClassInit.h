#pragma once

//! Enters the Oracle kind's classes (logon option, helper, dictionary, table creator) in the
//! class registry. Called once at program start, before any factory is created.
void RegisterOracleDBClasses();
