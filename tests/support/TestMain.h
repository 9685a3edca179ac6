// Test entry point: before Qt starts, HOME and XDG_CONFIG_HOME point into a fresh temporary
// folder and shell actions are recorded to a log there (tests/support/CoreTestMain.h), so no
// test writes outside its folder, opens a browser or powers the machine off.
#pragma once

#include "tests/support/CoreTestMain.h"

#include <QApplication>

#define VC_TEST_MAIN(TestObject) VC_TEST_MAIN_WITH(QApplication, TestObject)
