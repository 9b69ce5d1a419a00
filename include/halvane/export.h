#pragma once

/// Marks what libhalvane.so offers to its host. Every other symbol is hidden.
#define HALVANE_EXPORT __attribute__((visibility("default")))
