/*
 * Numbers the two source pictures that the icon is compared with.
 */
#pragma once
#define IDR_PICTURE_32 1
#define IDR_PICTURE_16 2
