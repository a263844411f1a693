#pragma once

//! Enters the date format parsers of the Access and Oracle kinds in the class registry, where
//! table descriptions find them by kind. Called once at start-up, before any description is made.
void RegisterDateFormatParsers();
