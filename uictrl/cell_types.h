// The value types of list columns: how a cell's text is stored and how two cells compare.
#pragma once

// Column value types and how their cells compare (other values compare as type 0).
enum CellType : int {
    kCellText = 0,           // locale text comparison
    kCellLeadingInteger = 1, // the integer at the start of the text
    kCellDigitsInteger = 2,  // the integer of the text's digits and signs ("1,200" is 1200)
    kCellGrouped = 3,        // stored with grouped digits; text comparison
    kCellSeconds = 4,        // stored as minutes:seconds; text comparison
    kCellDecimal = 5,        // the decimal number at the start of the text
    kCellDigitsDecimal = 6,  // the decimal number of the text's digits, signs and "."
    kCellGroupedAlt = 7,     // as 3
    kCellSecondsAlt = 8,     // as 4
    kCellDateTime = 9,       // date and time in the locale's pictures; unreadable or empty is the zero date
};
