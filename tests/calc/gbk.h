// Kept only while a window test still includes it by this path; the oracle is test_support_gbk's.
#include "test_support/gbk.h"
