#pragma once
// The C library's heap while the app starts. Up to its first frame the app
// allocates tens of megabytes, and every new 4 KB page it touches costs a
// fault, costly on a virtual machine. So
// the heap is grown at once and backed by huge pages where the kernel offers
// them on request: a fault then brings in 2 MB. Threads share it rather than
// each growing a heap of its own.
namespace tarnwick::StartHeap {

// At the start of main, before the app allocates much.
void prepare();

}  // namespace tarnwick::StartHeap
