-- No work: the time of starting lua, for reading the other rows.
print("ready")
