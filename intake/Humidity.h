#pragma once

/// Relative humidity, in whole percent, of a psychrometer's dry-bulb and wet-bulb readings,
/// both raw values in sixteenths of a degree Celsius (560 is 35.0 °C).
/// Gives -1 when the dry bulb is at or below 35.0 °C (560) or the wet bulb at or below
/// 24.0 °C (384). Readings between grid points take the grid point below them; readings
/// above the table (43.5 °C dry, 39.0 °C wet) take its last row or column.
int GetHumidity(int dryBulbRaw, int wetBulbRaw);
