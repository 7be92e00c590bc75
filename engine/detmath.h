// Deterministic elementary functions: the same bits on every platform, whatever the C library.
#pragma once

// Each function returns its exact mathematical value rounded once to the nearest double. The work is done in
// double-double arithmetic (about 104 bits) built from IEEE double addition, multiplication, division and
// square root only, so the result is the correctly rounded one unless the exact value lies within about 2^-100
// (relative) of a rounding boundary, and it is the same on every IEEE machine that rounds doubles as doubles.
// Build without fused multiply-add contraction and without x87 excess precision.
//
// Domains (NaN in gives NaN out):
//   DetSin, DetCos  |x| <= 2^30 (the angle tables use 0 .. 2 pi, the sound generator's phases stay below 2^15);
//                   NaN beyond, and for infinities.
//   DetAtan2        all doubles, with the C library's signed-zero and infinity conventions; results below the
//                   normal range may be one unit off.
//   DetExp          all doubles; results below the normal range (x < -708.39) may be one unit off.
//   DetPow          x > 0 and finite, y finite; NaN otherwise. Results exactly halfway between two doubles
//                   (possible for integral y) are not recognised as such.
//   DetTanh         all doubles.
double DetSin(double x);
double DetCos(double x);
double DetAtan2(double y, double x);
double DetExp(double x);
double DetPow(double x, double y);
double DetTanh(double x);
