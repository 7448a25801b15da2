#pragma once

namespace velk {

/// The scripts' pseudo-random numbers, from the C library's generator.
class ZrRandomUtils {
  public:
    /// Seeds the generator; a seed of 0 stands for the current time in seconds. Returns the
    /// seed used.
    static unsigned int sedRand(unsigned int seed);
    /// A number from low to high, both included. A range given upside down yields low.
    static int getRandom(int low, int high);

  private:
    ZrRandomUtils() = delete;
};

}  // namespace velk
