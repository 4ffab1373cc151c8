// Centring: moves the geometric centre of a ring to the origin.
#pragma once

void centro_geometrico(float* coords);
