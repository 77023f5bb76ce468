"""Preview sheets: each vehicle as built and as voxels at levels 1 to 5."""
from . import raster, vehicles, voxelize
from .palette import VEHICLE

LEVELS = [6, 12, 19, 25, 32]  # cells along the longest side at voxel levels 1..5


def mesh_tris(m, paint):
    out = []
    for t in m.tris:
        u = (t[3][0] + t[4][0] + t[5][0]) / 3
        v = (t[3][1] + t[4][1] + t[5][1]) / 3
        out.append((t[0], t[1], t[2], VEHICLE.texel(u, v, paint), t[6]))
    return out


def voxel_tris(cells, edge, origin, paint):
    out = []
    for pts, n, uv in voxelize.exposed_quads(cells, edge, origin):
        rgb = VEHICLE.texel(uv[0], uv[1], paint)
        out.append((pts[0], pts[1], pts[2], rgb, n))
        out.append((pts[0], pts[2], pts[3], rgb, n))
    return out


def vehicle_sheet(name, paint, size=200, views=((35, 25), (-120, 20))):
    m = vehicles.finish(vehicles.build(name))
    rows = []
    for yaw, pitch in views:
        tiles = [raster.render(mesh_tris(m, paint), size, size, yaw, pitch)]
        for level in LEVELS:
            cells, edge, origin = voxelize.voxelize(m.tris, level, 0.25)
            tiles.append(raster.render(voxel_tris(cells, edge, origin, paint), size, size, yaw, pitch))
        rows.append(raster.hstack(tiles))
    return raster.vstack(rows)


def write_all(folder):
    """One sheet per vehicle (red and multicoloured paint) and one per map."""
    import os
    from . import maps
    from .build import _coloured
    from .palette import MAP, PAINTS
    os.makedirs(folder, exist_ok=True)
    for name in vehicles.ORDER:
        sheet = raster.vstack([vehicle_sheet(name, PAINTS["Red"], 160), vehicle_sheet(name, "Modular", 160)])
        raster.save(os.path.join(folder, "vehicle_%s.png" % name), sheet)
    for name in maps.ORDER:
        s = maps.build(name)
        raster.save(os.path.join(folder, "map_%s.png" % name),
                    raster.render(_coloured(s.mesh.tris + s.backdrop.tris, MAP), 480, 480, 30, 35))
