#pragma once
// Marks a function as one of a deliverable's exported operations. Everything else stays
// hidden (the deliverables are built with -fvisibility=hidden).
#define ZELVORA_EXPORT __attribute__((visibility("default")))
