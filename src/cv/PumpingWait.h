#pragma once

class LinkClock;

// Waits on the link's clock while letting window events run, so the window stays responsive.
void waitPumping(LinkClock &clock, int ms);
