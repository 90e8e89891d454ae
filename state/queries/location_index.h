#pragma once
// Before the first turn the hexes' location cache is not trusted, so
// GetLocationAtHex looks through every location for a hex that holds none;
// a step that asks it for every hex of the map pays that many times over.
// While an object of this class lives, GetLocationAtHex answers such hexes
// from an index of the locations by hex, made when the object was made, with
// the same answers and the same cache writes. For a step that adds, removes
// and moves no location (the derived values of a scenario); scopes nest, the
// outermost one's index serving all.
class LocationIndexScope_c {
  public:
    LocationIndexScope_c();
    ~LocationIndexScope_c();
    LocationIndexScope_c(const LocationIndexScope_c&) = delete;
    LocationIndexScope_c& operator=(const LocationIndexScope_c&) = delete;

  private:
    bool owner_ = false;
};
