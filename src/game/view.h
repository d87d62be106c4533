// The view of the solved picture, until the next key or button.
#pragma once

void viewpicture();
