// Resource ids of the list control test program (included by its .rc and its C++ files).
#pragma once

#define IDR_TEST_ROWMENU 300
#define ID_TEST_ROWCOMMAND 301
#define IDI_TEST_ROWICON 302
